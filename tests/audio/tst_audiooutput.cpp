// The output device through SDL's disk driver, which writes every sample the
// callback produces to a file: what plays is read back and compared with the
// sound itself.
#include "audio/audiooutput.h"
#include "audio/calltap.h"
#include "audio/decoder.h"
#include "audio/soundsource.h"
#include "diskdevice.h"
#include "soundfixtures.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <QSignalSpy>
#include <QTest>

class TestAudioOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_device = std::make_unique<sounds::DiskDevice>(m_files.path(QStringLiteral("device.raw")));
        m_outputPath = m_device->path();
        m_output = &m_device->output();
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
        m_longNoise = m_files.make(QStringLiteral("longnoise.wav"),
                                   sounds::noise(2.0, 3) + QStringList{"-c:a", "pcm_f32le"});
        QVERIFY(!m_tone.isEmpty() && !m_long.isEmpty() && !m_other.isEmpty() &&
                !m_longNoise.isEmpty());
    }

    void cleanupTestCase() { m_device.reset(); }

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
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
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
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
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
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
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
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toULongLong(), voice->serial());
    }

    // Two sounds together are exactly the sum of their samples: quiet sums
    // lie in the limiter's straight part. Each reports its own end.
    void twoSoundsPlayAsTheirSum()
    {
        const std::vector<float> first = sounds::decodeFile(m_tone);
        const std::vector<float> second = sounds::decodeFile(m_other);
        QVERIFY(sounds::peak(first) + sounds::peak(second) <= AudioOutput::limiterThreshold);
        waitForMoreOutput(); // the end of an earlier sound is out of the way
        const qint64 from = outputSize();
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        std::shared_ptr<Voice> a = m_output->sounds().prepare(m_tone, nullptr);
        std::shared_ptr<Voice> b = m_output->sounds().prepare(m_other, nullptr);
        m_output->start(a);
        QTRY_VERIFY(a->playedFrames() > 0);
        m_output->start(b, AudioOutput::Start::OnTop);
        QVERIFY(m_output->isPlaying(a.get()) && m_output->isPlaying(b.get()));
        QTRY_COMPARE(finished.count(), 2);
        waitForMoreOutput();

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t start = sounds::firstSound(played) - sounds::firstSound(first);
        // The second sound joined on a later period: find which.
        auto sumsAt = [&](size_t offset) {
            for (size_t i = 0; i < std::max(first.size(), offset + second.size()); ++i) {
                const float x = i < first.size() ? first[i] : 0.0f;
                const float y = i >= offset && i - offset < second.size() ? second[i - offset]
                                                                          : 0.0f;
                if (start + i >= played.size() || played[start + i] != x + y)
                    return false;
            }
            return true;
        };
        bool found = false;
        for (size_t offset = 0; offset < first.size() && !found; offset += 256 * 2)
            found = sumsAt(offset);
        QVERIFY(found);
    }

    // Loud sounds together are bent below full scale, never cut at it.
    void loudSumsAreLimited()
    {
        // Steady levels, so that the sum is loud whenever the second joins.
        const QString loud = m_files.make(
            QStringLiteral("loud.wav"),
            {"-f", "lavfi", "-i", "aevalsrc=0.6|-0.6:s=48000:d=1", "-c:a", "pcm_f32le"});
        QVERIFY(!loud.isEmpty());
        const qint64 from = outputSize();
        std::shared_ptr<Voice> a = m_output->sounds().prepare(loud, nullptr);
        std::shared_ptr<Voice> b = m_output->sounds().prepare(loud, nullptr);
        m_output->start(a);
        m_output->start(b, AudioOutput::Start::OnTop);
        QTRY_VERIFY(b->playedFrames() > 48000 / 2);
        m_output->stopAll();
        waitForMoreOutput();
        const float peak = sounds::peak(sounds::Folder::readFloats(m_outputPath, from));
        QVERIFY(peak > AudioOutput::limiterThreshold);
        QVERIFY(peak < 1.0f);
    }

    void limiterCurve_data()
    {
        QTest::addColumn<float>("in");
        QTest::newRow("silence") << 0.0f;
        QTest::newRow("quiet") << 0.25f;
        QTest::newRow("at the threshold") << AudioOutput::limiterThreshold;
        QTest::newRow("just above") << AudioOutput::limiterThreshold + 1e-4f;
        QTest::newRow("full scale") << 1.0f;
        QTest::newRow("eight sounds at full scale") << 8.0f;
    }
    // The straight part is the identity; above it the curve never passes
    // full scale, keeps the sign and the order of loudness, with no jump.
    void limiterCurve()
    {
        QFETCH(float, in);
        const float out = AudioOutput::limit(in);
        QCOMPARE(AudioOutput::limit(-in), -out);
        if (in <= AudioOutput::limiterThreshold) {
            QCOMPARE(out, in);
            return;
        }
        QVERIFY(out <= 1.0f);
        QVERIFY(out > AudioOutput::limiterThreshold);
        QVERIFY(out <= in);
        QVERIFY(AudioOutput::limit(in * 1.01f) >= out);
        QVERIFY(in - out < 1.01f * (in - AudioOutput::limiterThreshold));
    }

    // A ninth sound stops the oldest; stopping all silences every one and
    // none reports an end.
    void aNinthSoundStopsTheOldest()
    {
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        std::vector<std::shared_ptr<Voice>> voices;
        for (int i = 0; i <= AudioOutput::maxVoices; ++i) {
            voices.push_back(m_output->sounds().prepare(m_long, nullptr));
            m_output->start(voices.back(), AudioOutput::Start::OnTop);
        }
        QCOMPARE(int(m_output->playing().size()), AudioOutput::maxVoices);
        QVERIFY(!m_output->isPlaying(voices.front().get()));
        for (size_t i = 1; i < voices.size(); ++i)
            QVERIFY(m_output->isPlaying(voices[i].get()));
        QTRY_VERIFY(voices.back()->playedFrames() > 4800);
        const int64_t oldestAt = voices.front()->playedFrames();
        const int64_t secondAt = voices[1]->playedFrames();
        QTRY_VERIFY(voices[1]->playedFrames() > secondAt + 4800);
        QCOMPARE(voices.front()->playedFrames(), oldestAt);

        const qint64 from = outputSize();
        m_output->stopAll();
        QVERIFY(m_output->playing().empty());
        waitForMoreOutput();
        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t tail = played.size() - 10 * 256 * 2;
        QCOMPARE(sounds::firstSound(played, tail), std::string::npos);
        QCOMPARE(finished.count(), 0);
    }

    // The master volume scales the whole mix; 100 % leaves every sample as
    // it was, 0 % gives exact zeros.
    void volumeScalesTheSound_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<float>("factor");
        QTest::newRow("full") << 100.0 << 1.0f;
        QTest::newRow("half way") << 50.0 << 0.125f;
        QTest::newRow("silent") << 0.0 << 0.0f;
    }
    void volumeScalesTheSound()
    {
        QFETCH(double, percent);
        QFETCH(float, factor);
        QCOMPARE(AudioOutput::gainOfVolume(percent), factor);
        m_output->setMasterGain(AudioOutput::gainOfVolume(percent));
        waitForMoreOutput(); // the ramp has ended
        const std::vector<float> sound = sounds::decodeFile(m_tone);
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_tone, nullptr);
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(finished.wait(5000));
        waitForMoreOutput();
        m_output->setMasterGain(1.0f);

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        if (factor == 0.0f) {
            QCOMPARE(sounds::firstSound(played), std::string::npos);
            return;
        }
        std::vector<float> scaled = sound;
        for (float &sample : scaled)
            sample *= factor;
        const size_t start = sounds::firstSound(played) - sounds::firstSound(scaled);
        QVERIFY(played.size() >= start + scaled.size());
        QVERIFY(std::equal(scaled.begin(), scaled.end(), played.begin() + std::ptrdiff_t(start)));
    }

    // The call side takes the mix before the user's master volume: with the
    // user's output silenced the call still gets every sample unchanged.
    void theCallHearsTheSoundWhateverTheMasterVolume()
    {
        m_output->setMasterGain(0.0f);
        waitForMoreOutput(); // the ramp has ended
        CallTap tap;
        tap.setOn(true);
        m_output->setCallTap(&tap);
        const qint64 from = outputSize();
        std::vector<float> call;
        auto drain = [&] {
            std::vector<float> chunk(tap.readableFrames() * 2);
            chunk.resize(tap.read(chunk.data(), chunk.size() / 2) * 2);
            call.insert(call.end(), chunk.begin(), chunk.end());
        };
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_tone, nullptr);
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        while (finished.isEmpty() && QTest::currentTestFailed() == false) {
            drain();
            QTest::qWait(2);
        }
        waitForMoreOutput();
        m_output->setCallTap(nullptr);
        drain();
        m_output->setMasterGain(1.0f);

        const std::vector<float> sound = sounds::decodeFile(m_tone);
        QCOMPARE(sounds::firstSound(sounds::Folder::readFloats(m_outputPath, from)),
                 std::string::npos);
        const size_t start = sounds::firstSound(call);
        QVERIFY(start != std::string::npos);
        const size_t offset = start - sounds::firstSound(sound);
        QVERIFY(call.size() >= offset + sound.size());
        QVERIFY(std::equal(sound.begin(), sound.end(), call.begin() + std::ptrdiff_t(offset)));
    }

    // The position a voice reports is what the device has been given: never
    // behind the output written so far, ahead of it by at most the period
    // being written (plus what the disk driver's stdio buffer still holds:
    // the file grows a block at a time), and at the end exactly the sound's
    // length.
    void positionFollowsTheOutput()
    {
        const std::vector<float> sound = sounds::decodeFile(m_longNoise);
        const int64_t frames = int64_t(sound.size() / 2);
        waitForMoreOutput();
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_longNoise, nullptr);
        QCOMPARE(voice->durationFrames(), frames);
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        QTRY_VERIFY(voice->playedFrames() > 0);
        const int period = m_output->periodFrames();
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(m_outputPath).constData(), &info), 0);
        const int64_t block = int64_t(info.st_blksize) / int64_t(2 * sizeof(float));
        QTRY_VERIFY(sounds::firstSound(sounds::Folder::readFloats(m_outputPath, from)) !=
                    std::string::npos);
        const qint64 startByte =
            from + qint64(sounds::firstSound(sounds::Folder::readFloats(m_outputPath, from)) -
                          sounds::firstSound(sound)) *
                       qint64(sizeof(float));
        auto written = [&] { return (outputSize() - startByte) / qint64(2 * sizeof(float)); };
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(60);
            // Written before and after the reading: the device may take a
            // period between them.
            const int64_t before = written();
            const int64_t reported = voice->playedFrames();
            const int64_t after = written();
            if (reported >= frames)
                break;
            QVERIFY2(before <= reported && reported <= after + block + period,
                     qPrintable(QStringLiteral("reported %1, written %2 to %3")
                                    .arg(reported)
                                    .arg(before)
                                    .arg(after)));
        }
        QVERIFY(finished.count() > 0 || finished.wait(5000));
        QCOMPARE(voice->playedFrames(), frames);
    }

private:
    qint64 outputSize() const { return m_device->size(); }

    // Lets the device write a good number of periods more.
    void waitForMoreOutput() { m_device->waitForMore(); }

    // Where in the output the sound starts, found by a stretch from its middle.
    static size_t locate(const std::vector<float> &played, const std::vector<float> &sound)
    {
        const size_t middle = sound.size() / 2 & ~size_t(1);
        const size_t at = sounds::find(played, sound.data() + middle, 512);
        return at == std::string::npos || at < middle ? std::string::npos : at - middle;
    }

    sounds::Folder m_files;
    QString m_outputPath;
    QString m_tone, m_long, m_other, m_longNoise;
    std::unique_ptr<sounds::DiskDevice> m_device;
    AudioOutput *m_output = nullptr;
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
