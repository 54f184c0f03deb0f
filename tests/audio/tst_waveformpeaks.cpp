// The outline the editor draws: bounded in size however long the sound, each
// stretch's lowest and highest sample exactly, and the sound's true length.
#include "audio/waveformpeaks.h"
#include "soundfixtures.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

class TestWaveformPeaks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_files.isValid()); }

    void foldsAnyLength_data()
    {
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<int>("maxBuckets");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("chunk");

        QTest::newRow("length known") << qint64(100000) << 2000 << qint64(100000) << 4096;
        QTest::newRow("length unknown") << qint64(100000) << 2000 << qint64(0) << 4096;
        QTest::newRow("header says far less") << qint64(250000) << 2000 << qint64(1000) << 777;
        QTest::newRow("header says far more") << qint64(5000) << 2000 << qint64(10000000) << 512;
        QTest::newRow("fewer frames than buckets") << qint64(300) << 2000 << qint64(0) << 64;
        QTest::newRow("odd bucket count") << qint64(12345) << 7 << qint64(0) << 1000;
        QTest::newRow("one frame") << qint64(1) << 2000 << qint64(0) << 1;
    }

    // Compared with the slow way: each stretch's own min and max.
    void foldsAnyLength()
    {
        QFETCH(qint64, frames);
        QFETCH(int, maxBuckets);
        QFETCH(qint64, expected);
        QFETCH(int, chunk);

        std::vector<float> stereo(size_t(frames) * 2);
        for (size_t i = 0; i < stereo.size(); ++i)
            stereo[i] = float(std::sin(double(i) * 0.0123) * std::cos(double(i) * 0.00071));
        PeakFolder folder(maxBuckets, expected);
        for (qint64 at = 0; at < frames; at += chunk)
            folder.add(stereo.data() + at * 2, int(std::min<qint64>(chunk, frames - at)));
        const WaveformPeaks peaks = folder.finish(48000);

        QCOMPARE(peaks.frames, frames);
        QVERIFY(peaks.bucketCount() <= maxBuckets);
        QVERIFY(peaks.bucketCount() > 0);
        QCOMPARE(peaks.mins.size(), peaks.maxs.size());
        // Nothing lost to the end: the stretches cover every frame.
        QCOMPARE((peaks.bucketCount() - 1) * peaks.framesPerBucket < frames, true);
        QVERIFY(peaks.bucketCount() * peaks.framesPerBucket >= frames);
        // Resolution is kept: at least half the allowed stretches are used
        // once there are frames enough (a header that overstates the length
        // costs resolution, nothing else).
        if (frames >= maxBuckets && expected <= frames)
            QVERIFY(peaks.bucketCount() >= maxBuckets / 2);
        for (qsizetype b = 0; b < peaks.bucketCount(); ++b) {
            const size_t first = size_t(b * peaks.framesPerBucket) * 2;
            const size_t last = std::min(stereo.size(), first + size_t(peaks.framesPerBucket) * 2);
            const auto [lo, hi] = std::minmax_element(stereo.begin() + first, stereo.begin() + last);
            QCOMPARE(peaks.mins[b], *lo);
            QCOMPARE(peaks.maxs[b], *hi);
        }
    }

    // A damaged stretch's NaN does not take its neighbours with it.
    void ignoresNotANumber()
    {
        std::vector<float> stereo{0.25f, NAN, -0.5f, 0.125f};
        PeakFolder folder(2000);
        folder.add(stereo.data(), 2);
        const WaveformPeaks peaks = folder.finish(48000);
        QCOMPARE(peaks.bucketCount(), 2);
        QCOMPARE(peaks.mins[0], 0.0f);
        QCOMPARE(peaks.maxs[0], 0.25f);
        QCOMPARE(peaks.mins[1], -0.5f);
    }

    // A known file: one second of silence, one of a 1 kHz sine at half
    // scale (inverted on the right), one of silence again, written at 44.1 kHz. The length is
    // that of what plays (48 kHz), the loud third stands out exactly.
    void peaksOfAKnownFile()
    {
        const QString file = m_files.make(
            QStringLiteral("thirds.wav"),
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("aevalsrc=exprs='if(between(t,1,2),0.5*sin(2*PI*1000*t),0)|"
                            "if(between(t,1,2),-0.5*sin(2*PI*1000*t),0)':s=44100:d=3"),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
        QVERIFY(!file.isEmpty());
        QString error;
        const auto peaks = waveform::peaksOfFile(file, waveform::defaultBuckets, &error);
        QVERIFY2(peaks, qPrintable(error));
        QCOMPARE(peaks->rate, 48000);
        QCOMPARE(peaks->durationMs(), qint64(3000));
        QVERIFY(peaks->bucketCount() <= waveform::defaultBuckets);
        QVERIFY(peaks->bucketCount() >= waveform::defaultBuckets / 2);
        const qsizetype n = peaks->bucketCount();
        // Well inside each third (the resampler rings a little at the edges).
        for (qsizetype b = 0; b < n; ++b) {
            const double at = double(b) / double(n);
            if (at < 0.32 || (at > 0.68 && at < 0.99)) {
                QVERIFY2(std::abs(peaks->mins[b]) < 0.01f && std::abs(peaks->maxs[b]) < 0.01f,
                         qPrintable(QString::number(b)));
            } else if (at > 0.35 && at < 0.65) {
                QVERIFY2(std::abs(peaks->maxs[b] - 0.5f) < 0.02f &&
                             std::abs(peaks->mins[b] + 0.5f) < 0.02f,
                         qPrintable(QStringLiteral("%1: %2 %3")
                                        .arg(b)
                                        .arg(peaks->mins[b])
                                        .arg(peaks->maxs[b])));
            }
        }
    }

    void refusesWhatDoesNotDecode()
    {
        const QString file = m_files.write(QStringLiteral("text.wav"), "not a sound at all");
        QString error;
        QVERIFY(!waveform::peaksOfFile(file, waveform::defaultBuckets, &error));
        QVERIFY(!error.isEmpty());
    }

    void stopsWhenAsked()
    {
        const QString file = m_files.make(QStringLiteral("tone.wav"),
                                          sounds::twoTone(1.0) + QStringList{"-c:a", "pcm_s16le"});
        QVERIFY(!file.isEmpty());
        QVERIFY(!waveform::peaksOfFile(file, waveform::defaultBuckets, nullptr, [] { return true; }));
    }

private:
    sounds::Folder m_files;
};

QTEST_GUILESS_MAIN(TestWaveformPeaks)
#include "tst_waveformpeaks.moc"
