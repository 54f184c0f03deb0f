// The output device through SDL's disk driver, which writes every sample the
// callback produces to a file: what plays is read back and compared with the
// sound itself.
#include "audio/audiooutput.h"
#include "audio/decoder.h"
#include "audio/soundsource.h"
#include "soundfixtures.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

class TestAudioOutput : public QObject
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
        QCOMPARE(m_output->periodFrames(), 256);

        // Float WAV at the device rate: decoding it changes no sample, so the
        // device output can be compared sample for sample.
        m_tone = m_files.make(QStringLiteral("tone.wav"),
                              sounds::noise(0.3, 1) + QStringList{"-c:a", "pcm_f32le"});
        m_long = m_files.make(QStringLiteral("long.wav"),
                              sounds::twoTone(3.0) + QStringList{"-c:a", "pcm_f32le"});
        m_other = m_files.make(QStringLiteral("other.wav"),
                               sounds::noise(0.3, 7) + QStringList{"-c:a", "pcm_f32le"});
        QVERIFY(!m_tone.isEmpty() && !m_long.isEmpty() && !m_other.isEmpty());
    }

    void cleanupTestCase() { m_output.reset(); }

    // The device plays exactly the sound's samples, then silence, and says
    // once that the sound ended.
    void playsTheSoundThenSilence_data()
    {
        QTest::addColumn<bool>("fromCache");
        QTest::newRow("decoded while playing") << false;
        QTest::newRow("from memory") << true;
    }
    void playsTheSoundThenSilence()
    {
        QFETCH(bool, fromCache);
        if (fromCache)
            QTRY_VERIFY(m_output->sounds().cache().contains(*SoundKey::ofFile(m_tone)));
        const std::vector<float> sound = sounds::decodeFile(m_tone);
        const qint64 from = outputSize();

        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_tone, nullptr);
        QVERIFY(voice);
        QCOMPARE(dynamic_cast<BufferVoice *>(voice.get()) != nullptr, fromCache);
        QSignalSpy finished(m_output.get(), &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(m_output->isPlaying(voice.get()));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toULongLong(), voice->serial());
        QVERIFY(!m_output->isPlaying(voice.get()));
        QVERIFY(voice->firstFrameTime().has_value());
        waitForMoreOutput();

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t start = locate(played, sound);
        QVERIFY(start != std::string::npos);
        QVERIFY(std::equal(sound.begin(), sound.end(), played.begin() + std::ptrdiff_t(start)));
        QCOMPARE(sounds::firstSound(played, start + sound.size()), std::string::npos);
        QCOMPARE(sounds::firstSound(played), sounds::firstSound(sound) + start);
    }

    // Stop ends the sound within a few milliseconds, with no end notice.
    void stopSilencesAtOnce()
    {
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_long, nullptr);
        QSignalSpy finished(m_output.get(), &AudioOutput::voiceFinished);
        m_output->start(voice);
        QTRY_VERIFY(sounds::firstSound(sounds::Folder::readFloats(m_outputPath, from)) !=
                    std::string::npos);
        m_output->stop(voice.get());
        QVERIFY(!m_output->isPlaying(voice.get()));
        waitForMoreOutput();

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t first = sounds::firstSound(played);
        const size_t last = sounds::lastSound(played);
        QVERIFY(last - first < sounds::decodeFile(m_long).size() / 2);
        QCOMPARE(finished.count(), 0);
    }

    // A new sound replaces the playing one on the next period: after a fade
    // of a few milliseconds only the new sound is heard, whole, and only it
    // reports its end.
    void replacingCutsTheOldSoundShort()
    {
        const std::vector<float> next = sounds::decodeFile(m_other);
        const qint64 from = outputSize();
        std::shared_ptr<Voice> old = m_output->sounds().prepare(m_long, nullptr);
        QSignalSpy finished(m_output.get(), &AudioOutput::voiceFinished);
        m_output->start(old);
        QTRY_VERIFY(sounds::firstSound(sounds::Folder::readFloats(m_outputPath, from)) !=
                    std::string::npos);

        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_other, nullptr);
        m_output->start(voice);
        QVERIFY(!m_output->isPlaying(old.get()));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toULongLong(), voice->serial());
        waitForMoreOutput();

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t start = locate(played, next);
        QVERIFY(start != std::string::npos);
        const size_t fade = size_t(48000 * 4 / 1000) * 2;
        QVERIFY(std::equal(next.begin() + std::ptrdiff_t(fade), next.end(),
                           played.begin() + std::ptrdiff_t(start + fade)));
        QCOMPARE(sounds::firstSound(played, start + next.size()), std::string::npos);
    }

    void endsASoundOfOneFrame()
    {
        const QString path = m_files.make(QStringLiteral("oneframe.wav"),
                                          {"-f", "lavfi", "-i", "aevalsrc=0.25|-0.25:s=48000:d=0.1",
                                           "-af", "atrim=end_sample=1", "-c:a", "pcm_f32le"});
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(path, nullptr);
        QVERIFY(voice);
        QSignalSpy finished(m_output.get(), &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toULongLong(), voice->serial());
    }

private:
    qint64 outputSize() const { return QFileInfo(m_outputPath).size(); }

    // Lets the device write a good number of periods more.
    void waitForMoreOutput()
    {
        const qint64 target = outputSize() + 20 * 256 * 2 * qint64(sizeof(float));
        QTRY_VERIFY(outputSize() >= target);
    }

    // Where in the output the sound starts, found by a stretch from its middle.
    static size_t locate(const std::vector<float> &played, const std::vector<float> &sound)
    {
        const size_t middle = sound.size() / 2 & ~size_t(1);
        const size_t at = sounds::find(played, sound.data() + middle, 512);
        return at == std::string::npos || at < middle ? std::string::npos : at - middle;
    }

    sounds::Folder m_files;
    QString m_outputPath;
    QString m_tone, m_long, m_other;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
