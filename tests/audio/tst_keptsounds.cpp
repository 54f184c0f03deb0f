// Every way a sound is made ready to play, through SDL's disk driver: decoded
// while it plays, kept whole in memory, or only its head kept and the rest
// streamed from the file or from what warm-up kept of it on disk. Each must put out exactly the decoded samples: the
// start, the seam where the head hands over to the stream, and the end.
#include "audio/audiooutput.h"
#include "audio/decoder.h"
#include "audio/keptsoundfiles.h"
#include "audio/soundsource.h"
#include "diskdevice.h"
#include "soundfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace {

enum class Readiness { Streamed, Whole, Head };

// Warms one file into a source of its own that keeps its sounds in folder;
// what it then holds of it.
std::shared_ptr<const PcmBuffer> warmedFrom(const QString &folder, const QString &path)
{
    SoundSource source(48000);
    source.keepOnDisk(folder);
    source.warm({path});
    if (!QTest::qWaitFor([&] { return source.isWarmIdle(); }, 60000))
        return nullptr;
    return source.cache().find(*SoundKey::ofFile(path));
}

// Overwrites a file with other bytes of the same length and gives it back
// its modification time: the same sound as far as its key says, but nothing
// a decoder would make the same samples of.
bool scrambleKeepingKey(const QString &path)
{
    struct stat before
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    file.write(QByteArray(int(file.size()), 'x'));
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Cuts cutBytes off the end of a file, then writes bytes at offset.
bool damage(const QString &path, int offset, const QByteArray &bytes, int cutBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (cutBytes > 0 && !file.resize(file.size() - cutBytes))
        return false;
    return file.seek(offset) && file.write(bytes) == bytes.size();
}

// Noise that is the same in both channels for its first `sameSeconds`, then
// not: a head kept as one channel, followed by a rest that needs two.
QStringList sameThenApart(double seconds, double sameSeconds, int seed)
{
    const QString source = QStringLiteral("anoisesrc=d=%1:r=48000:a=0.3:seed=%2");
    return {QStringLiteral("-filter_complex"),
            source.arg(seconds).arg(seed) +
                QStringLiteral(",asplit[l][m];[m]volume='if(lt(t,%1),1,0.5)':eval=frame[r];"
                               "[l][r]join=inputs=2:channel_layout=stereo[a]")
                    .arg(sameSeconds),
            QStringLiteral("-map"), QStringLiteral("[a]")};
}

// The offsets of a kept file's header fields.
constexpr int channelsAt = 12;
constexpr int framesAt = 40;
constexpr int pathAt = 56;
// And a rest's: the frame it follows, its frame count.
constexpr int restFromAt = 40;
constexpr int restFramesAt = 48;

} // namespace

Q_DECLARE_METATYPE(Readiness)

class TestKeptSounds : public QObject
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
    }

    void cleanupTestCase() { m_device.reset(); }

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
            << "short-mono.wav" << sounds::noise(0.5, 9) + mono + floatWav << Readiness::Whole << 1;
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
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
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

    // A later start reads the kept samples back: the same ones, without
    // decoding (the source file no longer decodes to them at all).
    void aLaterStartReadsBackWhatWarmUpKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("files");
        QTest::newRow("short: kept whole") << "kept-short.wav" << 0.5 << 1;
        QTest::newRow("long: its head kept, and its rest") << "kept-long.wav" << 2.0 << 2;
    }
    void aLaterStartReadsBackWhatWarmUpKept()
    {
        QFETCH(QString, name);
        QFETCH(double, seconds);
        QFETCH(int, files);
        const QString path =
            m_files.make(name, sounds::noise(seconds, 21) + QStringList{"-c:a", "pcm_f32le"});
        QTemporaryDir kept;
        const auto first = warmedFrom(kept.path(), path);
        QVERIFY(first);
        QCOMPARE(QDir(kept.path()).entryList(QDir::Files).size(), files);

        QVERIFY(scrambleKeepingKey(path));
        const auto again = warmedFrom(kept.path(), path);
        QVERIFY(again);
        QCOMPARE(again->whole, first->whole);
        QCOMPARE(again->channels, first->channels);
        QCOMPARE(again->durationFrames, first->durationFrames);
        QVERIFY(again->samples == first->samples);
    }

    // A kept file that does not fit what it claims to be is ignored: the
    // sound is decoded again, and the file written anew.
    void aDamagedKeptFileIsDecodedAgain_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cutBytes");
        QTest::newRow("cut short") << 0 << QByteArray() << 4;
        QTest::newRow("not a kept file") << 0 << QByteArray("NOTOURS!") << 0;
        QTest::newRow("claims seven channels")
            << channelsAt << QByteArray::fromHex("07000000") << 0;
        QTest::newRow("claims a trillion frames")
            << framesAt << QByteArray::fromHex("000000000000f000") << 0;
        QTest::newRow("another file's samples") << pathAt << QByteArray("X") << 0;
    }
    void aDamagedKeptFileIsDecodedAgain()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, cutBytes);
        const QString path =
            m_files.make(QStringLiteral("damaged.wav"),
                         sounds::noise(2.0, 23) + QStringList{"-c:a", "pcm_f32le"});
        QTemporaryDir kept;
        const auto first = warmedFrom(kept.path(), path);
        QVERIFY(first);
        const KeptSoundFiles files(kept.path());
        const QString keptFile = files.fileFor(*SoundKey::ofFile(path), 48000);
        QVERIFY(damage(keptFile, offset, bytes, cutBytes));
        const SoundSource::Limits limits;
        const KeepPolicy keep{int64_t(limits.wholeSeconds * 48000),
                              int64_t(limits.headSeconds * 48000),
                              int64_t(limits.restHeadSeconds * 48000)};
        QVERIFY(!files.load(*SoundKey::ofFile(path), 48000, keep));

        const auto again = warmedFrom(kept.path(), path);
        QVERIFY(again);
        QVERIFY(again->samples == first->samples);
        const auto rewritten = files.load(*SoundKey::ofFile(path), 48000, keep);
        QVERIFY(rewritten);
        QVERIFY(rewritten->samples == first->samples);
    }

    // Likewise a rest: it is not read, and warm-up writes it again.
    void aDamagedRestIsWrittenAgain_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cutBytes");
        QTest::newRow("cut short") << 0 << QByteArray() << 4;
        QTest::newRow("not a rest") << 0 << QByteArray("VNLKEPT1") << 0;
        QTest::newRow("claims seven channels")
            << channelsAt << QByteArray::fromHex("07000000") << 0;
        QTest::newRow("follows another head") << restFromAt << QByteArray::fromHex("01") << 0;
        QTest::newRow("claims a trillion frames")
            << restFramesAt << QByteArray::fromHex("000000000000f000") << 0;
        QTest::newRow("another file's samples") << pathAt << QByteArray("X") << 0;
    }
    void aDamagedRestIsWrittenAgain()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, cutBytes);
        const QString path =
            m_files.make(QStringLiteral("damaged-rest.wav"),
                         sounds::noise(2.0, 25) + QStringList{"-c:a", "pcm_f32le"});
        QTemporaryDir kept;
        QVERIFY(warmedFrom(kept.path(), path));
        const KeptSoundFiles files(kept.path());
        const SoundKey key = *SoundKey::ofFile(path);
        const int64_t headFrames = int64_t(SoundSource::Limits().restHeadSeconds * 48000);
        QVERIFY(damage(files.restFileFor(key, 48000), offset, bytes, cutBytes));
        QVERIFY(!files.hasRest(key, 48000, headFrames));
        QVERIFY(!files.openRest(key, 48000, headFrames));

        QVERIFY(warmedFrom(kept.path(), path));
        QVERIFY(files.hasRest(key, 48000, headFrames));
    }

    // The folder holds the sounds of the last list warmed: a sound taken off
    // the list, or changed since, leaves no file behind.
    void theFolderKeepsOnlyTheListsSounds()
    {
        const QStringList wav{"-c:a", "pcm_f32le"};
        const QString a =
            m_files.make(QStringLiteral("listed-a.wav"), sounds::noise(0.5, 31) + wav);
        const QString b =
            m_files.make(QStringLiteral("listed-b.wav"), sounds::noise(0.5, 33) + wav);
        QTemporaryDir kept;
        const KeptSoundFiles files(kept.path());
        const auto keptFiles = [&] { return QDir(kept.path()).entryList(QDir::Files, QDir::Name); };
        SoundSource source(48000);
        source.keepOnDisk(kept.path());
        source.warm({a, b});
        QTRY_VERIFY_WITH_TIMEOUT(source.isWarmIdle(), 60000);
        QCOMPARE(keptFiles().size(), 2);

        // What the folder holds besides kept sounds is not the list's to
        // remove.
        QFile other(kept.filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        source.warm({a});
        QTRY_VERIFY_WITH_TIMEOUT(source.isWarmIdle(), 60000);
        const QStringList expected{QFileInfo(files.fileFor(*SoundKey::ofFile(a), 48000)).fileName(),
                                   QStringLiteral("notes.txt")};
        const QStringList left = keptFiles();
        QCOMPARE(QSet<QString>(left.begin(), left.end()),
                 QSet<QString>(expected.begin(), expected.end()));
    }

    // With a folder to keep sounds in, the rest of a long sound is kept
    // there too and read back while it plays: exactly the decoded samples,
    // across the seam and to the end, though the file itself no longer
    // decodes to them at all.
    void theRestPlaysFromTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<int>("headChannels");
        QTest::addColumn<int>("restChannels");

        const QStringList floatWav{"-c:a", "pcm_f32le"};
        QTest::newRow("stereo") << "rest.wav" << sounds::noise(2.0, 41) + floatWav << 2 << 2;
        QTest::newRow("mono: one channel kept")
            << "rest-mono.wav" << sounds::noise(2.0, 43) + QStringList{"-ac", "1"} + floatWav << 1
            << 1;
        QTest::newRow("compressed")
            << "rest.ogg" << sounds::noise(2.0, 45) + QStringList{"-c:a", "libvorbis"} << 2 << 2;
        QTest::newRow("one channel in the head, two later")
            << "rest-apart.wav" << sameThenApart(2.0, 0.6, 47) + floatWav << 1 << 2;
    }
    void theRestPlaysFromTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, encoding);
        QFETCH(int, headChannels);
        QFETCH(int, restChannels);

        const QString path = m_files.make(name, encoding);
        QVERIFY(!path.isEmpty());
        const std::vector<float> sound = sounds::decodeFile(path);
        const SoundKey key = *SoundKey::ofFile(path);
        QTemporaryDir kept;
        const KeptSoundFiles files(kept.path());
        SoundSource &source = m_output->sounds();
        source.keepOnDisk(kept.path());
        const auto stopKeeping = qScopeGuard([&] { source.keepOnDisk({}); });
        source.warm({path});
        QTRY_VERIFY_WITH_TIMEOUT(source.isWarmIdle(), 60000);
        const int64_t headFrames = int64_t(SoundSource::Limits().restHeadSeconds * 48000);
        QVERIFY(files.hasRest(key, 48000, headFrames));
        // In memory only as much as covers opening the rest.
        QCOMPARE(source.cache().peek(key)->frames(), headFrames);
        QCOMPARE(source.cache().peek(key)->channels, headChannels);
        QFile rest(files.restFileFor(key, 48000));
        QVERIFY(rest.open(QIODevice::ReadOnly));
        QVERIFY(rest.seek(channelsAt));
        QCOMPARE(rest.read(1).at(0), char(restChannels));
        QVERIFY(source.keepsSamplesOf(path));

        QVERIFY(scrambleKeepingKey(path));
        const qint64 from = outputSize();
        std::shared_ptr<Voice> voice = source.prepare(path, nullptr);
        QVERIFY(dynamic_cast<HeadVoice *>(voice.get()));
        QSignalSpy finished(m_output, &AudioOutput::voiceFinished);
        m_output->start(voice);
        QVERIFY(finished.wait(10000));
        waitForMoreOutput();

        const std::vector<float> played = sounds::Folder::readFloats(m_outputPath, from);
        const size_t start = sounds::find(played, sound.data(), 512);
        QVERIFY(start != std::string::npos);
        QVERIFY(played.size() >= start + sound.size());
        QVERIFY(std::equal(sound.begin(), sound.end(), played.begin() + std::ptrdiff_t(start)));
        QCOMPARE(sounds::firstSound(played, start + sound.size()), std::string::npos);
    }

    // A rest longer than the limit is not kept (the sound is decoded past
    // its head as it plays, as without a folder).
    void aRestOverTheLimitIsNotKept()
    {
        const QString path = m_files.make(QStringLiteral("over.wav"),
                                          sounds::noise(2.0, 51) + QStringList{"-c:a", "pcm_f32le"});
        QTemporaryDir kept;
        SoundSource::Limits limits;
        limits.restSeconds = 1.0;
        SoundSource source(48000, limits);
        source.keepOnDisk(kept.path());
        source.warm({path});
        QTRY_VERIFY_WITH_TIMEOUT(source.isWarmIdle(), 60000);
        const SoundKey key = *SoundKey::ofFile(path);
        QVERIFY(source.cache().contains(key));
        QVERIFY(!KeptSoundFiles(kept.path()).hasRest(key, 48000, int64_t(0.1 * 48000)));
        QVERIFY(!KeptSoundFiles(kept.path()).hasRest(key, 48000, int64_t(0.4 * 48000)));
        // Its head is the longer one, which covers decoding the rest.
        QCOMPARE(source.cache().peek(key)->frames(), int64_t(0.4 * 48000));
        QCOMPARE(QDir(kept.path()).entryList(QDir::Files).size(), 1);
    }

private:
    qint64 outputSize() const { return m_device->size(); }

    // Lets the device write a good number of periods more.
    void waitForMoreOutput() { m_device->waitForMore(); }

    sounds::Folder m_files;
    QString m_outputPath;
    std::unique_ptr<sounds::DiskDevice> m_device;
    AudioOutput *m_output = nullptr;
};

QTEST_GUILESS_MAIN(TestKeptSounds)
#include "tst_keptsounds.moc"
