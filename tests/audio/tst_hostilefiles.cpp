// Names the engine reads and writes, holding what another program put there
// instead of a file: a symlink to a file elsewhere, a named pipe, a folder,
// a symlink to a device, a sparse file of gigabytes. Whatever the road (kept
// sounds written and read, the small answer files, playing, warming up,
// checking, measuring), nothing is written through a link, nothing waits on
// a pipe, and the file elsewhere keeps its bytes.
#include "comesback.h"
#include "audio/decoder.h"
#include "audio/keptsoundfiles.h"
#include "common/safefile.h"
#include "audio/soundsource.h"
#include "loudness/loudness.h"
#include "soundfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

const QByteArray outsideBytes = "a file of the user's, elsewhere\n";

enum class Kind { LinkOutside, Pipe, Folder, DeviceLink, Sparse };

using testsupport::comesBack;

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::LinkOutside: return QStringLiteral("link to a file elsewhere");
    case Kind::Pipe: return QStringLiteral("named pipe");
    case Kind::Folder: return QStringLiteral("folder");
    case Kind::DeviceLink: return QStringLiteral("link to a device");
    case Kind::Sparse: return QStringLiteral("sparse 3 GB");
    }
    return {};
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isRegularFile(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private:
    // Puts `kind` under `name`; false (and why, in *skip) when this machine
    // cannot make it.
    bool plant(Kind kind, const QString &name, QString *skip)
    {
        const QByteArray at = QFile::encodeName(name);
        switch (kind) {
        case Kind::LinkOutside:
            return ::symlink(QFile::encodeName(m_outsideFile).constData(), at.constData()) == 0;
        case Kind::Pipe:
            return ::mkfifo(at.constData(), 0600) == 0;
        case Kind::Folder:
            return QDir().mkpath(name);
        case Kind::DeviceLink: {
            // A device of the test's own making, the same as /dev/null:
            // harmless even if something did write through the link.
            const QByteArray node = QFile::encodeName(m_outside.filePath(QStringLiteral("null")));
            if (::access(node.constData(), F_OK) != 0 &&
                ::mknod(node.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                *skip = QStringLiteral("cannot make a device node here");
                return false;
            }
            return ::symlink(node.constData(), at.constData()) == 0;
        }
        case Kind::Sparse:
            return !m_sounds.sparse(QDir(m_sounds.path({})).relativeFilePath(name), m_mp3Frame,
                                    qint64(3) << 30)
                        .isEmpty();
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sounds.isValid());
        QVERIFY(m_outside.isValid());
        m_outsideFile = m_outside.filePath(QStringLiteral("outside.txt"));
        QFile outside(m_outsideFile);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(outsideBytes);
        outside.close();
        m_sound = m_sounds.make(QStringLiteral("tone.wav"), sounds::twoTone(0.3));
        QVERIFY(!m_sound.isEmpty());
        const QString frame = m_sounds.make(QStringLiteral("frame.mp3"),
                                            {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=0.02",
                                             "-c:a", "libmp3lame", "-write_xing", "0"});
        m_mp3Frame = contentOf(frame);
        QVERIFY(!m_mp3Frame.isEmpty());
    }

    void cleanup() { QCOMPARE(contentOf(m_outsideFile), outsideBytes); }

    // The files the engine keeps for itself: written to a fresh file renamed
    // over the name (a folder there cannot be replaced: nothing is written),
    // and read only when the name itself is a regular file.
    void keptFilesReplaceWhatIsThere_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("road");
        for (Kind kind : {Kind::LinkOutside, Kind::Pipe, Kind::Folder, Kind::DeviceLink}) {
            for (const char *road : {"kept samples written", "kept samples read", "rest written",
                                     "rest read", "answer file written", "answer file read"}) {
                QTest::newRow(qPrintable(kindName(kind) + QStringLiteral(", ") +
                                         QLatin1String(road)))
                    << kind << QString::fromLatin1(road);
            }
        }
    }

    void keptFilesReplaceWhatIsThere()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, road);
        QTemporaryDir folder;
        const KeptSoundFiles files(folder.path());
        const SoundKey key = *SoundKey::ofFile(m_sound);
        constexpr int rate = 48000;
        const bool rest = road.startsWith(QLatin1String("rest"));
        const bool answer = road.startsWith(QLatin1String("answer"));
        const QString name = answer ? folder.filePath(QStringLiteral("gl-renderer"))
                             : rest ? files.restFileFor(key, rate)
                                    : files.fileFor(key, rate);
        QString skip;
        if (!plant(kind, name, &skip)) {
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QFAIL("could not plant it");
        }
        const bool writes = road.endsWith(QLatin1String("written"));

        PcmBuffer pcm;
        pcm.channels = 2;
        pcm.whole = true;
        pcm.samples.assign(96, 0.25f);
        pcm.durationFrames = pcm.frames();
        const KeepPolicy keep{1000, 100, 50};
        bool succeeded = false;
        QVERIFY2(comesBack([&] {
                     const std::atomic<bool> stop{false};
                     if (road == QLatin1String("kept samples written")) {
                         succeeded = files.store(key, rate, pcm);
                     } else if (road == QLatin1String("kept samples read")) {
                         succeeded = files.load(key, rate, keep) || files.holdsSamplesOf(key, rate);
                     } else if (road == QLatin1String("rest written")) {
                         int calls = 0;
                         const auto read = [&](float *stereo, int frames) {
                             std::fill_n(stereo, size_t(frames) * 2, 0.5f);
                             return ++calls == 1 ? std::min(frames, 64) : 0;
                         };
                         succeeded = files.storeRest(key, rate, 0, 2, read, 1000, stop) ==
                                     KeptSoundFiles::RestOutcome::Stored;
                     } else if (road == QLatin1String("rest read")) {
                         succeeded = files.openRest(key, rate, 0) || files.hasRest(key, rate, 0);
                     } else if (road == QLatin1String("answer file written")) {
                         succeeded = safefile::replaceWith(QFile::encodeName(name).constData(),
                                                           "x11 :0\nrenderer\n", 16);
                     } else {
                         const int fd = safefile::openForReading(QFile::encodeName(name).constData());
                         succeeded = fd >= 0;
                         if (fd >= 0)
                             ::close(fd);
                     }
                 }),
                 "held up by what is under the name");

        if (!writes) {
            QVERIFY(!succeeded);
            return;
        }
        if (kind == Kind::Folder) {
            // Cannot be replaced: left as it is, and nothing of ours beside it.
            QVERIFY(!succeeded);
            QVERIFY(QFileInfo(name).isDir());
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY(succeeded);
        QVERIFY2(isRegularFile(name), "the name was not replaced by a file");
        // Read back through the same road: what was written is what is read.
        if (road == QLatin1String("kept samples written"))
            QVERIFY(files.load(key, rate, keep));
        else if (road == QLatin1String("rest written"))
            QVERIFY(files.hasRest(key, rate, 0));
        else
            QCOMPARE(contentOf(name), QByteArray("x11 :0\nrenderer\n"));
        if (kind == Kind::DeviceLink) {
            struct stat node
            {
            };
            QVERIFY(::lstat(QFile::encodeName(m_outside.filePath(QStringLiteral("null"))).constData(),
                            &node) == 0);
            QVERIFY(S_ISCHR(node.st_mode));
        }
    }

    // A sound in the library may be a symlink to a sound elsewhere (it plays,
    // and only read); anything else that is no regular file is refused at
    // once on every road, and a sparse file costs no more than the 16 MB the
    // decoder reads of it.
    void soundsOfEveryKind_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("plays");
        for (Kind kind :
             {Kind::LinkOutside, Kind::Pipe, Kind::Folder, Kind::DeviceLink, Kind::Sparse}) {
            for (const char *road : {"play", "warm-up", "file check", "loudness"}) {
                // A sparse file's first frame is real audio: a check and a
                // measurement meet it; playing and warming up read on into
                // the hole and give up there.
                const bool firstFrameOnly = QByteArray(road) == "file check" ||
                                            QByteArray(road) == "loudness";
                QTest::newRow(qPrintable(kindName(kind) + QStringLiteral(", ") +
                                         QLatin1String(road)))
                    << kind << QString::fromLatin1(road)
                    << (kind == Kind::LinkOutside || (kind == Kind::Sparse && firstFrameOnly));
            }
        }
    }

    void soundsOfEveryKind()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, road);
        QFETCH(bool, plays);
        const QString name = m_sounds.path(QStringLiteral("planted-%1.mp3").arg(m_planted++));
        QString skip;
        if (kind == Kind::LinkOutside) {
            // Elsewhere, and a sound this time.
            QVERIFY(::symlink(QFile::encodeName(m_sound).constData(),
                              QFile::encodeName(name).constData()) == 0);
        } else if (!plant(kind, name, &skip)) {
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QFAIL("could not plant it");
        }
        const QByteArray soundBefore = contentOf(m_sound);

        bool gaveSound = false;
        QTemporaryDir kept;
        QVERIFY2(comesBack([&] {
                     if (road == QLatin1String("play")) {
                         SoundSource source(48000);
                         gaveSound = source.prepare(name, nullptr) != nullptr;
                     } else if (road == QLatin1String("warm-up")) {
                         SoundSource source(48000);
                         source.keepOnDisk(kept.path());
                         source.warm({name});
                         while (!source.isWarmIdle())
                             std::this_thread::sleep_for(std::chrono::milliseconds(10));
                         gaveSound = source.keepsSamplesOf(name);
                     } else if (road == QLatin1String("file check")) {
                         const auto decoder = Decoder::open(name, 48000, nullptr);
                         float frames[256];
                         gaveSound = decoder && decoder->read(frames, 128) > 0;
                     } else {
                         gaveSound = loudness::measureFile(name).has_value();
                     }
                 }),
                 "held up by the file");
        QCOMPARE(gaveSound, plays);
        QCOMPARE(contentOf(m_sound), soundBefore);
        QFile::remove(name);
        QDir(name).removeRecursively();
    }

private:
    sounds::Folder m_sounds;
    QTemporaryDir m_outside;
    QString m_outsideFile;
    QString m_sound;
    QByteArray m_mp3Frame;
    int m_planted = 0;
};

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
