// Decoding real files of every kind the board plays into stereo float at the
// device rate.
#include "audio/decoder.h"
#include "audio/decodermodule.h"
#include "soundfixtures.h"

#include <QTest>

#include <cmath>

namespace {

using sounds::decodeAll;

// How alike two signals are, channel by channel (1 = the same shape).
double correlation(const std::vector<float> &a, const std::vector<float> &b, int channel)
{
    // The samples are interleaved, left then right, so starting at the channel's number and
    // stepping by two stays on one channel. The sums are divided by both signals' energy, which
    // takes the level out of the result: a copy at half volume still gives 1, an inverted one
    // gives -1. Only the length both signals have is compared, so callers check the lengths
    // themselves.
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = size_t(channel); i < std::min(a.size(), b.size()); i += 2) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // A silent channel has no energy to divide by. It counts as 0, which fails the callers' 0.99
    // threshold, instead of giving a NaN.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace

// Each test makes its sound file in m_files, opens it at 48000 Hz and collects the whole output
// with decodeAll. That output is interleaved stereo, so its size is twice the number of frames:
// half a second is 24000 frames, or 48000 floats.
class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them all if it fails, so no test works
    // without a usable folder.
    void initTestCase() { QVERIFY(m_files.isValid()); }

    // The board loads the decoding module in the background once its window
    // is up; a sound asked for while that is under way waits for it.
    void opensWhileTheModuleLoads()
    {
        // The file is made before the preload is asked for. Encoding in between would give the
        // module time to finish loading, and the open below would no longer meet a load under way.
        const QString file = m_files.make(QStringLiteral("early.wav"),
                                          sounds::twoTone(0.2) + QStringList{"-c:a", "pcm_s16le"});
        QVERIFY(!file.isEmpty());
        decodermodule::preload();
        QString error;
        auto decoder = Decoder::open(file, 48000, &error);
        QVERIFY2(decoder, qPrintable(error));
        QVERIFY(sounds::peak(decodeAll(*decoder)) > 0.3f);
        decodermodule::preload(); // once loaded, asking again changes nothing
        QVERIFY(Decoder::open(file, 48000, nullptr));
    }

    void decodesEveryFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("encoding");

        // The name labels the row and is also the file's name. ffmpeg picks the container from its
        // extension where no -f is given, so the extension matters.
        auto row = [](const char *name, QStringList encoding) {
            QTest::newRow(name) << QString::fromLatin1(name) << encoding;
        };
        using L = QStringList;
        row("tone.mp3", L{"-c:a", "libmp3lame", "-b:a", "128k"});
        row("aac.m4a", L{"-c:a", "aac", "-b:a", "128k"});
        row("alac.m4a", L{"-c:a", "alac"});
        row("aac.mp4", L{"-c:a", "aac", "-f", "mp4"});
        row("ima4.caf", L{"-c:a", "adpcm_ima_qt"});
        row("ima4.aiff", L{"-c:a", "adpcm_ima_qt", "-f", "aiff"});
        row("pcm.wav", L{"-c:a", "pcm_s16le"});
        row("pcm.aiff", L{"-c:a", "pcm_s16be"});
        row("pcm.caf", L{"-c:a", "pcm_s16le"});
        row("float.wav", L{"-c:a", "pcm_f32le"});
        row("tone.flac", L{"-c:a", "flac"});
        row("vorbis.ogg", L{"-c:a", "libvorbis"});
        row("tone.opus", L{"-c:a", "libopus", "-b:a", "96k"});
        // The last two rows are stored at other rates than the 48000 Hz asked for, so they match
        // only if the decoder resamples: 44100 frames have to come out as about 48000.
        row("rate44k.mp3", L{"-c:a", "libmp3lame", "-ar", "44100"});
        row("hires.wav", L{"-c:a", "pcm_s24le", "-ar", "96000"});
    }

    // The decoded sound matches what ffmpeg itself makes of the file: same
    // length, same shape on each channel, left still left.
    void decodesEveryFormat()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, encoding);
        const QString file = m_files.make(name, sounds::twoTone(0.5) + encoding);
        QVERIFY2(!file.isEmpty(), "ffmpeg could not make the fixture");
        const std::vector<float> expected = m_files.reference(file, name + QStringLiteral(".raw"));
        QVERIFY(!expected.empty());

        QString error;
        auto decoder = Decoder::open(file, 48000, &error);
        QVERIFY2(decoder, qPrintable(error));
        const std::vector<float> decoded = decodeAll(*decoder);

        // Reaching the end and having no error are checked apart, so that decoding which stopped
        // on a failure does not pass as a finished one.
        QVERIFY(decoder->atEnd());
        QCOMPARE(decoder->lastError(), 0);
        // One percent leaves room for codec padding and resampling: 480 samples, or 5 ms, in half
        // a second of stereo. The sizes become double first, since an unsigned difference would
        // wrap when the decoded sound is the shorter one.
        QVERIFY2(std::abs(double(decoded.size()) - double(expected.size())) <=
                     0.01 * expected.size(),
                 qPrintable(QStringLiteral("%1 samples, ffmpeg gives %2")
                                .arg(decoded.size())
                                .arg(expected.size())));
        QVERIFY2(correlation(decoded, expected, 0) > 0.99, "left channel differs");
        QVERIFY2(correlation(decoded, expected, 1) > 0.99, "right channel differs");
        // The correlation ignores level, so a sound that came out far too quiet is caught only
        // here.
        QVERIFY(sounds::peak(decoded) > 0.3f);
    }

    // Mono goes to both speakers at the file's own level.
    void playsMonoAtFullLevel_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("48 kHz") << 48000;
        QTest::newRow("8 kHz") << 8000;
    }
    void playsMonoAtFullLevel()
    {
        QFETCH(int, rate);
        const QString file =
            m_files.make(QStringLiteral("mono%1.wav").arg(rate),
                         {"-f", "lavfi", "-i",
                          QStringLiteral("aevalsrc=0.5*sin(2*PI*200*t):s=%1:d=0.5").arg(rate),
                          "-c:a", "pcm_f32le"});
        QVERIFY(!file.isEmpty());
        auto decoder = Decoder::open(file, 48000, nullptr);
        QVERIFY(decoder);
        const std::vector<float> decoded = decodeAll(*decoder);

        // Half a second is 24000 frames at either source rate; the 48 allowed either way are 1 ms.
        QVERIFY(std::abs(int(decoded.size() / 2) - 24000) <= 48);
        float leftPeak = 0, rightPeak = 0, maxDifference = 0;
        for (size_t i = 0; i + 1 < decoded.size(); i += 2) {
            leftPeak = std::max(leftPeak, std::abs(decoded[i]));
            rightPeak = std::max(rightPeak, std::abs(decoded[i + 1]));
            maxDifference = std::max(maxDifference, std::abs(decoded[i] - decoded[i + 1]));
        }
        // Exactly zero: both sides must carry the same samples, even after resampling from 8 kHz.
        QCOMPARE(maxDifference, 0.0f);
        // The source swings to 0.5. Sharing mono out at equal power would scale it by 0.707 to
        // about 0.354 and fail here.
        QVERIFY2(std::abs(leftPeak - 0.5f) < 0.01f, qPrintable(QString::number(leftPeak)));
        QVERIFY2(std::abs(rightPeak - 0.5f) < 0.01f, qPrintable(QString::number(rightPeak)));
    }

    // Six loud channels fold into two without going past full scale.
    void downmixesManyChannels()
    {
        QString graph;
        // ffmpeg's sine source peaks at 1/8, so volume=7 brings each channel to about 0.875. Two
        // of them added without scaling could already pass 1.0, and the differing frequencies keep
        // the channels from cancelling out.
        for (int c = 0; c < 6; ++c)
            graph +=
                QStringLiteral("sine=f=%1:r=48000:d=0.5,volume=7[c%2];").arg(300 + 50 * c).arg(c);
        graph += QStringLiteral("[c0][c1][c2][c3][c4][c5]join=inputs=6:channel_layout=5.1[a]");
        const QString file =
            m_files.make(QStringLiteral("six.wav"),
                         {"-filter_complex", graph, "-map", "[a]", "-c:a", "pcm_f32le"});
        QVERIFY(!file.isEmpty());
        auto decoder = Decoder::open(file, 48000, nullptr);
        QVERIFY(decoder);
        const std::vector<float> decoded = decodeAll(*decoder);
        QVERIFY(std::abs(int(decoded.size() / 2) - 24000) <= 48);
        const float p = sounds::peak(decoded);
        // The lower bound rules out passing with near silence, the upper one is full scale.
        QVERIFY2(p > 0.2f && p <= 1.0f, qPrintable(QString::number(p)));
    }

    void decodesASingleFrame()
    {
        // The two expressions are the left and right channels, and atrim keeps the first frame
        // alone. Both values are exact in binary floating point.
        const QString file = m_files.make(QStringLiteral("oneframe.wav"),
                                          {"-f", "lavfi", "-i", "aevalsrc=0.25|-0.25:s=48000:d=0.1",
                                           "-af", "atrim=end_sample=1", "-c:a", "pcm_f32le"});
        QVERIFY(!file.isEmpty());
        auto decoder = Decoder::open(file, 48000, nullptr);
        QVERIFY(decoder);
        const std::vector<float> decoded = decodeAll(*decoder);
        QCOMPARE(decoded.size(), size_t(2));
        QCOMPARE(decoded[0], 0.25f);
        QCOMPARE(decoded[1], -0.25f);
    }

    // A file cut off in the middle plays what is there and then ends.
    void playsWhatIsThereOfATruncatedFile()
    {
        const QString whole = m_files.make(
            QStringLiteral("long.mp3"), sounds::twoTone(2.0) + QStringList{"-c:a", "libmp3lame"});
        QVERIFY(!whole.isEmpty());
        QFile in(whole);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // Two fifths of two seconds is about 0.8 s of sound, the middle of the range accepted
        // below.
        const QString cut =
            m_files.write(QStringLiteral("cut.mp3"), bytes.left(bytes.size() * 2 / 5 + 17));

        auto decoder = Decoder::open(cut, 48000, nullptr);
        QVERIFY(decoder);
        const std::vector<float> decoded = decodeAll(*decoder);
        const double seconds = double(decoded.size()) / 2 / 48000;
        QVERIFY2(seconds > 0.6 && seconds < 1.0, qPrintable(QString::number(seconds)));
        QVERIFY(decoder->atEnd());
    }

    void takesTheAudioOfAVideo()
    {
        const QString file = m_files.make(
            QStringLiteral("video.mp4"),
            QStringList{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:d=0.5"} +
                sounds::twoTone(0.5) + QStringList{"-map", "0:v", "-c:v", "mpeg4", "-c:a", "aac"});
        QVERIFY(!file.isEmpty());
        auto decoder = Decoder::open(file, 48000, nullptr);
        QVERIFY(decoder);
        const std::vector<float> decoded = decodeAll(*decoder);
        // The tolerance is 50 ms here, wider than for PCM, because AAC codes sound in whole blocks
        // and may pad the ends.
        QVERIFY(std::abs(int(decoded.size() / 2) - 24000) < 2400);
        QVERIFY(sounds::peak(decoded) > 0.3f);
    }

private:
    // One folder serves all the tests, which is why the files carry different names, down to the
    // rate in those of the mono test.
    sounds::Folder m_files;
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
