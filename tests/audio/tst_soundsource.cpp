// From a path to a voice: opening errors, decoding while playing, the cache
// of decoded sounds and the background warm-up.
#include "audio/decoder.h"
#include "audio/soundsource.h"
#include "soundfixtures.h"

#include <QTest>

#include <thread>

namespace {

// Plays a voice to its end the way the device callback would, waiting for
// the decoding thread where it has not caught up.
std::vector<float> drain(Voice &voice)
{
    std::vector<float> samples;
    float chunk[512 * 2];
    for (int idle = 0; !voice.exhausted() && idle < 5000;) {
        const int got = voice.render(chunk, 512);
        samples.insert(samples.end(), chunk, chunk + got * 2);
        if (got == 0) {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return samples;
}

// The same for a voice just handed to the device, which starts its decoding.
std::vector<float> drain(SoundSource &source, const std::shared_ptr<Voice> &voice)
{
    source.startFeeding(voice);
    return drain(*voice);
}

} // namespace

class TestSoundSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_short = m_files.make(QStringLiteral("short.ogg"),
                               sounds::twoTone(0.4) + QStringList{"-c:a", "libvorbis"});
        QVERIFY(!m_short.isEmpty());
    }

    void rejectsWhatIsNotPlayable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing file")
            << m_files.path(QStringLiteral("nothing.mp3")) << "No such file or directory";
        QTest::newRow("zero bytes") << m_files.write(QStringLiteral("empty.mp3"), {})
                                    << "Invalid data found when processing input";
        QTest::newRow("text named .mp3")
            << m_files.write(QStringLiteral("notes.mp3"),
                             QByteArray("These are not sounds, only words.\n").repeated(40))
            << "Invalid data found when processing input";
        QTest::newRow("folder") << m_files.path(QString()) << "Is a directory";
        QTest::newRow("no audio stream")
            << m_files.make(
                   QStringLiteral("silent-film.mp4"),
                   {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:d=0.5", "-c:v", "mpeg4"})
            << "Stream not found";
    }

    void rejectsWhatIsNotPlayable()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        SoundSource source(48000);
        QString reported;
        QVERIFY(!source.prepare(path, &reported));
        QCOMPARE(reported, error);
    }

    // A cold sound plays while it decodes and, being short, is kept: the
    // next play of the same file starts from memory with the same samples.
    void keepsAShortSoundForTheNextPlay()
    {
        SoundSource source(48000);
        QString error;
        std::shared_ptr<Voice> first = source.prepare(m_short, &error);
        QVERIFY2(first, qPrintable(error));
        QVERIFY(dynamic_cast<StreamVoice *>(first.get()));
        const std::vector<float> played = drain(source, first);
        QCOMPARE(played, sounds::decodeFile(m_short));

        QTRY_VERIFY(source.cache().contains(*SoundKey::ofFile(m_short)));
        std::shared_ptr<Voice> again = source.prepare(m_short, &error);
        QVERIFY(dynamic_cast<BufferVoice *>(again.get()));
        QCOMPARE(drain(source, again), played);
    }

    // A file replaced since it was kept is decoded afresh.
    void decodesAChangedFileAgain()
    {
        const QString path = m_files.path(QStringLiteral("changing.wav"));
        QFile::copy(
            m_files.make(QStringLiteral("low.wav"),
                         {"-f", "lavfi", "-i", "sine=f=300:r=48000:d=0.2", "-c:a", "pcm_s16le"}),
            path);
        SoundSource source(48000);
        drain(source, source.prepare(path, nullptr));
        QTRY_VERIFY(source.cache().contains(*SoundKey::ofFile(path)));

        QFile::remove(path);
        QFile::copy(
            m_files.make(QStringLiteral("high.wav"),
                         {"-f", "lavfi", "-i", "sine=f=900:r=48000:d=0.3", "-c:a", "pcm_s16le"}),
            path);
        std::shared_ptr<Voice> voice = source.prepare(path, nullptr);
        QVERIFY(dynamic_cast<StreamVoice *>(voice.get()));
        QCOMPARE(drain(source, voice), sounds::decodeFile(path));
    }

    // A sound longer than what is kept whole streams through a fixed ring
    // from start to end; only its head is kept, and the next play starts
    // from that head and streams the rest, with the same samples.
    void keepsOnlyTheHeadOfALongSound()
    {
        const QString path = m_files.make(QStringLiteral("long.flac"),
                                          sounds::twoTone(4.0) + QStringList{"-c:a", "flac"});
        QVERIFY(!path.isEmpty());
        SoundSource::Limits limits;
        limits.wholeSeconds = 1.0;
        limits.headSeconds = 0.25;
        SoundSource source(48000, limits);
        std::shared_ptr<Voice> voice = source.prepare(path, nullptr);
        QVERIFY(voice);
        const std::vector<float> played = drain(source, voice);
        QCOMPARE(played.size(), size_t(4 * 48000 * 2));
        QCOMPARE(played, sounds::decodeFile(path));
        QCOMPARE(source.cache().count(), 1);
        QCOMPARE(source.cache().usedBytes(), size_t(0.25 * 48000) * 2 * sizeof(float));

        std::shared_ptr<Voice> again = source.prepare(path, nullptr);
        QVERIFY(dynamic_cast<HeadVoice *>(again.get()));
        QCOMPARE(drain(source, again), played);
    }

    // A file cut short after its head was kept ends where the file ends
    // now, instead of waiting for a rest that never comes.
    void endsAfterTheHeadWhenTheFileNoLongerHoldsTheRest()
    {
        const QString path = m_files.path(QStringLiteral("shrinking.wav"));
        QVERIFY(QFile::copy(m_files.make(QStringLiteral("long-src.wav"),
                                         sounds::twoTone(2.0) + QStringList{"-c:a", "pcm_s16le"}),
                            path));
        SoundSource source(48000);
        source.warm({path});
        // Warming runs at idle priority: on a busy machine it waits its turn.
        QTRY_VERIFY_WITH_TIMEOUT(source.isWarmIdle(), 60000);
        std::shared_ptr<Voice> voice = source.prepare(path, nullptr);
        QVERIFY(dynamic_cast<HeadVoice *>(voice.get()));
        // Cut under the voice's feet, after the cache handed out the head.
        QVERIFY(QFile::resize(path, 44 + 4 * 1000));
        const std::vector<float> played = drain(source, voice);
        QVERIFY(voice->exhausted());
        QCOMPARE(played.size(), size_t(0.4 * 48000) * 2);
    }

    void warmsSoundsInTheBackground()
    {
        const QString other = m_files.make(
            QStringLiteral("other.mp3"), sounds::twoTone(0.3) + QStringList{"-c:a", "libmp3lame"});
        SoundSource source(48000);
        source.warm({m_short, other, m_files.path(QStringLiteral("gone.mp3"))});
        QTRY_VERIFY(source.isWarmIdle());
        QCOMPARE(source.cache().count(), 2);
        std::shared_ptr<Voice> voice = source.prepare(other, nullptr);
        QVERIFY(dynamic_cast<BufferVoice *>(voice.get()));
        QCOMPARE(drain(source, voice), sounds::decodeFile(other));
    }

    // Warming fills free room only; what was played stays.
    void warmingNeverPushesOutPlayedSounds()
    {
        SoundSource::Limits limits;
        limits.cacheBytes = size_t(0.5 * 48000 * 2 * sizeof(float)); // room for one short sound
        SoundSource source(48000, limits);
        drain(source, source.prepare(m_short, nullptr));
        QTRY_COMPARE(source.cache().count(), 1);

        const QString other = m_files.make(QStringLiteral("other2.wav"),
                                           sounds::twoTone(0.3) + QStringList{"-c:a", "pcm_s16le"});
        source.warm({other});
        QTRY_VERIFY(source.isWarmIdle());
        QVERIFY(source.cache().contains(*SoundKey::ofFile(m_short)));
        QVERIFY(!source.cache().contains(*SoundKey::ofFile(other)));
    }

    // The least recently played sound goes first when room is needed.
    void dropsTheLeastRecentlyPlayed()
    {
        auto pcm = [] {
            auto buffer = std::make_shared<PcmBuffer>();
            buffer->samples.assign(1000, 0.1f);
            return buffer;
        };
        SoundCache cache(3 * 1000 * sizeof(float));
        const SoundKey a{QStringLiteral("/a"), 1, 1}, b{QStringLiteral("/b"), 1, 1},
            c{QStringLiteral("/c"), 1, 1}, d{QStringLiteral("/d"), 1, 1};
        cache.insert(a, pcm());
        cache.insert(b, pcm());
        cache.insert(c, pcm());
        QVERIFY(cache.find(a));
        cache.insert(d, pcm());

        QVERIFY(cache.contains(a));
        QVERIFY(!cache.contains(b));
        QVERIFY(cache.contains(c));
        QVERIFY(cache.contains(d));
        QCOMPARE(cache.usedBytes(), 3 * 1000 * sizeof(float));
        QVERIFY(!cache.find(SoundKey{QStringLiteral("/a"), 2, 1})); // same path, other content
        QVERIFY(!cache.contains(a));
    }

private:
    sounds::Folder m_files;
    QString m_short;
};

QTEST_GUILESS_MAIN(TestSoundSource)
#include "tst_soundsource.moc"
