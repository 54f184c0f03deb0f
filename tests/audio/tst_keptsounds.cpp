// Every way a sound is made ready to play, through SDL's disk driver: decoded
// while it plays, kept whole in memory, or only its head kept and the rest
// streamed from the file. Each must put out exactly the decoded samples: the
// start, the seam where the head hands over to the stream, and the end.
#include "audio/audiooutput.h"
#include "audio/decoder.h"
#include "audio/soundsource.h"
#include "soundfixtures.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

enum class Readiness { Streamed, Whole, Head };

} // namespace

Q_DECLARE_METATYPE(Readiness)

class TestKeptSounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_outputPath = m_files.path(QStringLiteral("device.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", m_outputPath.toLocal8Bit());
        m_output = std::make_unique<AudioOutput>();
        QCOMPARE(m_output->driverName(), QStringLiteral("disk"));
        QCOMPARE(m_output->rate(), 48000);
    }

    void cleanupTestCase() { m_output.reset(); }

    void playsExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<Readiness>("readiness");
        QTest::addColumn<int>("channelsKept");

        const QStringList floatWav{"-c:a", "pcm_f32le"};
        const QStringList mono{"-ac", "1"};
        const QStringList vorbis{"-c:a", "libvorbis"};
        // Whole up to 0.75 s; longer sounds keep 0.4 s.
        QTest::newRow("cold: decoded while playing")
            << "cold.wav" << sounds::noise(1.5, 3) + floatWav << Readiness::Streamed << 0;
        QTest::newRow("short, stereo: kept whole")
            << "short.wav" << sounds::noise(0.5, 5) + floatWav << Readiness::Whole << 2;
        QTest::newRow("short, mono: kept whole as one channel")
            << "short-mono.wav" << sounds::noise(0.5, 9) + mono + floatWav << Readiness::Whole
            << 1;
        QTest::newRow("long, stereo: head kept, rest streamed")
            << "long.wav" << sounds::noise(2.0, 11) + floatWav << Readiness::Head << 2;
        QTest::newRow("long, mono: head kept as one channel, rest streamed")
            << "long-mono.wav" << sounds::noise(2.0, 13) + mono + floatWav << Readiness::Head << 1;
        QTest::newRow("compressed: head kept, rest decoded again past it")
            << "long.ogg" << sounds::noise(2.0, 15) + vorbis << Readiness::Head << 2;
    }

    void playsExactly()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, encoding);
        QFETCH(Readiness, readiness);
        QFETCH(int, channelsKept);

        const QString path = m_files.make(name, encoding);
        QVERIFY(!path.isEmpty());
        SoundSource &source = m_output->sounds();
        const SoundKey key = *SoundKey::ofFile(path);
        const size_t usedBefore = source.cache().usedBytes();
        if (readiness != Readiness::Streamed) {
            source.warm({path});
            // Warming runs at idle priority: on a busy machine it waits its turn.
            QTRY_VERIFY_WITH_TIMEOUT(source.isWarmIdle(), 60000);
            QVERIFY(source.cache().contains(key));
        }
        const size_t kept = source.cache().usedBytes() - usedBefore;
        const std::vector<float> sound = sounds::decodeFile(path);
        const qint64 from = outputSize();

        std::shared_ptr<Voice> voice = source.prepare(path, nullptr);
        QVERIFY(voice);
        switch (readiness) {
        case Readiness::Streamed:
            QVERIFY(dynamic_cast<StreamVoice *>(voice.get()));
            break;
        case Readiness::Whole:
            QVERIFY(dynamic_cast<BufferVoice *>(voice.get()));
            QCOMPARE(kept, sound.size() / 2 * size_t(channelsKept) * sizeof(float));
            break;
        case Readiness::Head:
            QVERIFY(dynamic_cast<HeadVoice *>(voice.get()));
            QCOMPARE(kept, size_t(0.4 * 48000) * size_t(channelsKept) * sizeof(float));
            break;
        }
        QSignalSpy finished(m_output.get(), &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toULongLong(), voice->serial());
        waitForMoreOutput();

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t start = sounds::find(played, sound.data(), 512);
        QVERIFY(start != std::string::npos);
        QVERIFY(played.size() >= start + sound.size());
        // Sample for sample, which takes in the start and the seam at the
        // end of the head; then only silence.
        QVERIFY(std::equal(sound.begin(), sound.end(), played.begin() + std::ptrdiff_t(start)));
        QCOMPARE(sounds::firstSound(played, start + sound.size()), std::string::npos);

        if (readiness == Readiness::Streamed) {
            // Played once, it is kept: its head, being long.
            QTRY_VERIFY(source.cache().contains(key));
            QVERIFY(dynamic_cast<HeadVoice *>(source.prepare(path, nullptr).get()));
        }
    }

private:
    qint64 outputSize() const { return QFileInfo(m_outputPath).size(); }

    // Lets the device write a good number of periods more.
    void waitForMoreOutput()
    {
        const qint64 target = outputSize() + 20 * 256 * 2 * qint64(sizeof(float));
        QTRY_VERIFY(outputSize() >= target);
    }

    sounds::Folder m_files;
    QString m_outputPath;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_GUILESS_MAIN(TestKeptSounds)
#include "tst_keptsounds.moc"
