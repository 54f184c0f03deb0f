// Sounds played in a shape (start and end points, volume, fades, loops),
// paused and cut off, through SDL's disk driver: every sample the device is
// given is read back and compared with what the file's samples make.
#include "audio/audiooutput.h"
#include "audio/calltap.h"
#include "audio/soundsource.h"
#include "diskdevice.h"
#include "soundfixtures.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int rate = 48000;
constexpr int cutFrames = rate * 4 / 1000; // the fade of a cut and of a pause
constexpr int64_t framesOf(int64_t ms)
{
    return ms * rate / 1000;
}

// What the device should be given: the stretch between the points, faded,
// at the gain, as many times round as asked.
std::vector<float> shaped(const std::vector<float> &sound, const VoiceShape &shape, float gain,
                          int rounds)
{
    const int64_t frames = int64_t(sound.size() / 2);
    const int64_t start = framesOf(shape.startMs);
    const int64_t end = shape.endMs >= 0 ? std::min(framesOf(shape.endMs), frames) : frames;
    const int64_t length = shape.endMs >= 0 ? framesOf(shape.endMs) - start : frames - start;
    const int64_t fadeIn = framesOf(shape.fadeInMs);
    const int64_t fadeOut = shape.loop ? 0 : framesOf(shape.fadeOutMs);
    std::vector<float> out;
    for (int round = 0; round < rounds; ++round) {
        for (int64_t at = 0; start + at < end; ++at) {
            float fade = 1.0f;
            if (round == 0 && at < fadeIn)
                fade *= float(double(at) / double(fadeIn));
            if (fadeOut > 0 && at >= length - fadeOut)
                fade *= float(double(length - at) / double(fadeOut));
            for (int channel = 0; channel < 2; ++channel) {
                float sample = sound[size_t(start + at) * 2 + size_t(channel)] * fade;
                if (gain != 1.0f)
                    sample *= gain;
                out.push_back(sample);
            }
        }
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(VoiceShape)

class TestVoiceShape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_device = std::make_unique<sounds::DiskDevice>(m_files.path(QStringLiteral("device.raw")));
        m_output = &m_device->output();
        QCOMPARE(m_output->rate(), rate);
        // Float WAV at the device rate: decoding changes no sample. The short
        // one is kept whole in memory once played, the long one only its head.
        m_short = m_files.make(QStringLiteral("short.wav"),
                               sounds::noise(0.5, 2) + QStringList{"-c:a", "pcm_f32le"});
        m_long = m_files.make(QStringLiteral("long.wav"),
                              sounds::noise(2.0, 5) + QStringList{"-c:a", "pcm_f32le"});
        QVERIFY(!m_short.isEmpty() && !m_long.isEmpty());
    }

    void cleanupTestCase() { m_device.reset(); }

    // Each shape, played twice: decoded the first time, the second from
    // what the first kept in memory (the head of the trimmed sound, or the
    // short sound whole), sample for sample the same.
    void playsTheShape_data()
    {
        QTest::addColumn<bool>("longFile");
        QTest::addColumn<VoiceShape>("shape");
        QTest::addColumn<float>("gain");
        QTest::newRow("quieter, -6 dB") << false << VoiceShape{} << 0.5f;
        QTest::newRow("louder, +3 dB, alone: not limited") << false << VoiceShape{} << 1.4125f;
        QTest::newRow("start and end") << true << VoiceShape{500, 1000} << 1.0f;
        QTest::newRow("start only") << true << VoiceShape{1500} << 1.0f;
        QTest::newRow("end past the file's end") << false << VoiceShape{100, 5000} << 1.0f;
        QTest::newRow("fades inside the points")
            << true << VoiceShape{200, 800, false, 100, 300} << 0.5f;
        QTest::newRow("fades longer than the sound")
            << false << VoiceShape{0, 400, false, 300, 300} << 1.0f;
        QTest::newRow("loop of a short stretch") << false << VoiceShape{50, 250, true} << 1.0f;
        QTest::newRow("loop of a long sound, faded in")
            << true << VoiceShape{300, 800, true, 50, 200} << 1.0f;
        QTest::newRow("loop to the file's end") << false << VoiceShape{100, -1, true} << 1.0f;
    }
    void playsTheShape()
    {
        QFETCH(bool, longFile);
        QFETCH(VoiceShape, shape);
        QFETCH(float, gain);
        const QString path = longFile ? m_long : m_short;
        const std::vector<float> sound = sounds::decodeFile(path);
        // A loop: three times round, the seams between them too.
        const int rounds = shape.loop ? 3 : 1;
        const std::vector<float> expected = shaped(sound, shape, gain, rounds);
        const int64_t roundFrames = int64_t(expected.size() / 2) / rounds;

        for (int press = 0; press < 2; ++press) {
            waitForMoreOutput();
            const qint64 from = outputSize();
            QString error;
            std::shared_ptr<Voice> voice = m_output->sounds().prepare(path, shape, &error);
            QVERIFY2(voice, qPrintable(error));
            QCOMPARE(voice->durationFrames(), shape.endMs >= 0
                                                  ? framesOf(shape.endMs - shape.startMs)
                                                  : int64_t(sound.size() / 2) -
                                                        framesOf(shape.startMs));
            voice->setGain(gain);
            QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
            m_output->start(voice);
            if (shape.loop) {
                QTRY_VERIFY_WITH_TIMEOUT(voice->playedFrames() > 3 * roundFrames + rate / 10,
                                         10000);
                QVERIFY(voice->positionFrames() < roundFrames);
                m_output->stop(voice.get());
            } else {
                QVERIFY(finished.wait(10000));
            }
            waitForMoreOutput();

            const std::vector<float> played = m_device->playedSince(from);
            const size_t start = locate(played, expected, roundFrames);
            QVERIFY2(start != std::string::npos, "the sound is not in the output");
            QVERIFY(played.size() >= start + expected.size());
            const auto mismatch = std::mismatch(expected.begin(), expected.end(),
                                                played.begin() + std::ptrdiff_t(start));
            QVERIFY2(mismatch.first == expected.end(),
                     qPrintable(QStringLiteral("press %1: differs at frame %2 of %3")
                                    .arg(press + 1)
                                    .arg((mismatch.first - expected.begin()) / 2)
                                    .arg(expected.size() / 2)));
            if (!shape.loop)
                QCOMPARE(sounds::firstSound(played, start + expected.size()), std::string::npos);
        }
        // The trimmed sound's own head is what is kept.
        if (longFile && shape.startMs > 0)
            QVERIFY(m_output->sounds().cache().contains(
                *SoundKey::ofFile(path, framesOf(shape.startMs))));
    }

    // Warm-up keeps the head of a trimmed sound from its start point, so a
    // first press plays from memory; and what it plays is the sound's.
    void warmUpKeepsTheTrimmedHead()
    {
        const VoiceShape shape{700, 1400};
        const SoundKey key = *SoundKey::ofFile(m_long, framesOf(shape.startMs));
        m_output->sounds().cache().remove(key);
        m_output->sounds().warm({}, true, {{m_long, shape.startMs}});
        QTRY_VERIFY(m_output->sounds().isWarmIdle());
        QVERIFY(m_output->sounds().cache().contains(key));
        const std::vector<float> sound = sounds::decodeFile(m_long);
        const std::vector<float> expected = shaped(sound, shape, 1.0f, 1);
        waitForMoreOutput();
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_long, shape, nullptr);
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(finished.wait(10000));
        waitForMoreOutput();
        const std::vector<float> played = m_device->playedSince(from);
        const size_t start = locate(played, expected, int64_t(expected.size() / 2));
        QVERIFY(start != std::string::npos);
        QVERIFY(std::equal(expected.begin(), expected.end(), played.begin() + std::ptrdiff_t(start)));
    }

    // Stopping a sound fades it out over a few milliseconds, from the very
    // frame where it was, then silence.
    void aCutFadesOut()
    {
        const std::vector<float> sound = sounds::decodeFile(m_long);
        waitForMoreOutput();
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_long, nullptr);
        m_output->start(voice);
        QTRY_VERIFY(voice->playedFrames() > rate / 4);
        m_output->stop(voice.get());
        waitForMoreOutput();

        const std::vector<float> played = m_device->playedSince(from);
        const size_t start = locate(played, sound, rate / 8);
        QVERIFY(start != std::string::npos);
        const size_t differs = firstDifference(played, start, sound);
        QVERIFY(differs > size_t(rate / 4) * 2 && differs < sound.size());
        // The fade's first frame is still at full gain.
        const size_t cut = (differs / 2 - 1) * 2;
        for (int i = 0; i < cutFrames; ++i) {
            const float gain = float(cutFrames - i) / float(cutFrames);
            for (int c = 0; c < 2; ++c)
                QCOMPARE(played[start + cut + size_t(i) * 2 + size_t(c)],
                         sound[cut + size_t(i) * 2 + size_t(c)] * gain);
        }
        QCOMPARE(sounds::firstSound(played, start + cut + size_t(cutFrames) * 2),
                 std::string::npos);
    }

    // Paused, the device gets silence and the sound holds where it is;
    // resumed, it goes on from there, each way with a fade as short as a
    // cut's. What the call hears pauses too.
    void pauseHoldsTheSound()
    {
        const std::vector<float> sound = sounds::decodeFile(m_long);
        waitForMoreOutput();
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = m_output->sounds().prepare(m_long, nullptr);
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        QTRY_VERIFY(voice->playedFrames() > rate / 4);
        m_output->setPaused(true);
        QVERIFY(m_output->isPaused());
        waitForMoreOutput();
        const int64_t held = voice->playedFrames();
        waitForMoreOutput();
        QCOMPARE(voice->playedFrames(), held);
        QCOMPARE(finished.count(), 0);
        m_output->setPaused(false);
        QVERIFY(finished.wait(10000));
        waitForMoreOutput();

        const std::vector<float> played = m_device->playedSince(from);
        const size_t start = locate(played, sound, rate / 8);
        QVERIFY(start != std::string::npos);
        const size_t pause = firstDifference(played, start, sound);
        QVERIFY(pause < sound.size());
        // Fading out: the period the pause began in plays on, fading.
        for (int i = 0; i < cutFrames; ++i) {
            const float gain = std::max(0.0f, 1.0f - float(i + 1) / float(cutFrames));
            QVERIFY(std::abs(played[start + pause + size_t(i) * 2] - sound[pause + size_t(i) * 2] *
                                                                          gain) < 1e-6f);
        }
        const size_t resumed = sounds::firstSound(played, start + pause + size_t(cutFrames) * 2);
        QVERIFY(resumed != std::string::npos);
        QVERIFY(resumed - (start + pause) > size_t(rate / 20) * 2);
        // Fading in from where the fading-out period left off, then on to
        // the end unchanged.
        const size_t heldAt = pause + size_t(m_output->periodFrames()) * 2;
        for (int i = 0; i < cutFrames; ++i) {
            const float gain = std::min(1.0f, float(i + 1) / float(cutFrames));
            QVERIFY(std::abs(played[resumed + size_t(i) * 2] - sound[heldAt + size_t(i) * 2] *
                                                                   gain) < 1e-6f);
        }
        const size_t steady = size_t(cutFrames) * 2;
        QVERIFY(played.size() >= resumed + (sound.size() - heldAt));
        QVERIFY(std::equal(sound.begin() + std::ptrdiff_t(heldAt + steady), sound.end(),
                           played.begin() + std::ptrdiff_t(resumed + steady)));
    }

    // The editor's preview is for the user's ears: the call gets nothing
    // of it, while a sound of the board plays to both.
    void thePreviewIsNotForTheCall()
    {
        CallTap tap;
        tap.setOn(true);
        m_output->setCallTap(&tap);
        std::vector<float> call;
        auto drain = [&] {
            std::vector<float> chunk(tap.readableFrames() * 2);
            chunk.resize(tap.read(chunk.data(), chunk.size() / 2) * 2);
            call.insert(call.end(), chunk.begin(), chunk.end());
        };
        const qint64 from = outputSize();
        std::shared_ptr<Voice> preview = m_output->sounds().prepare(m_short, nullptr);
        preview->setUserOnly(true);
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(preview);
        while (finished.isEmpty() && !QTest::currentTestFailed()) {
            drain();
            QTest::qWait(2);
        }
        waitForMoreOutput();
        m_output->setCallTap(nullptr);
        drain();
        QCOMPARE(sounds::firstSound(call), std::string::npos);
        const std::vector<float> sound = sounds::decodeFile(m_short);
        const std::vector<float> played = m_device->playedSince(from);
        QVERIFY(locate(played, sound, rate / 8) != std::string::npos);
    }

private:
    qint64 outputSize() const { return m_device->size(); }
    void waitForMoreOutput() { m_device->waitForMore(); }

    // The first sample of the sound that the output, from `start` on, does
    // not hold unchanged.
    static size_t firstDifference(const std::vector<float> &played, size_t start,
                                  const std::vector<float> &sound)
    {
        const size_t n = std::min(sound.size(), played.size() - start);
        return size_t(std::mismatch(sound.begin(), sound.begin() + std::ptrdiff_t(n),
                                    played.begin() + std::ptrdiff_t(start))
                          .first -
                      sound.begin());
    }

    // Where in the output the expected samples start, found by a stretch
    // from the middle of their first round (never faded there).
    static size_t locate(const std::vector<float> &played, const std::vector<float> &expected,
                         int64_t roundFrames)
    {
        const size_t middle = size_t(roundFrames / 2) * 2;
        const size_t at = sounds::find(played, expected.data() + middle, 256);
        return at == std::string::npos || at < middle ? std::string::npos : at - middle;
    }

    sounds::Folder m_files;
    std::unique_ptr<sounds::DiskDevice> m_device;
    AudioOutput *m_output = nullptr;
    QString m_short, m_long;
};

QTEST_GUILESS_MAIN(TestVoiceShape)
#include "tst_voiceshape.moc"
