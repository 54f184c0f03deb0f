// The editor's waveforms, from the background: kept for a file as it is,
// read again once it changes, and a clear reason when there is none.
#include "board/backgroundqueue.h"
#include "board/waveformfiles.h"
#include "board/waveforms.h"
#include "libraryfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Sets a file's modification time, so a rewritten file can look unchanged.
bool setMtime(const QString &path, qint64 seconds)
{
    struct utimbuf times{};
    times.actime = seconds;
    times.modtime = seconds;
    return utime(QFile::encodeName(path).constData(), &times) == 0;
}

} // namespace

class TestWaveforms : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_queue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Normal);
        restart(QString());
    }
    // A board's waveforms as a new start has them: nothing in memory, what
    // the cache folder (if any) holds.
    void restart(const QString &cacheFolder)
    {
        m_waveforms = std::make_unique<Waveforms>(
            *m_queue,
            [this](const QString &src) {
                // What the player does: names are looked up in a folder, off
                // the window's thread.
                m_resolvedOn = QThread::currentThread();
                return m_dir.filePath(src);
            },
            cacheFolder);
    }
    void cleanup()
    {
        m_waveforms.reset();
        m_queue.reset();
    }

    // The answer for one request, ready or failed.
    void answer_data()
    {
        QTest::addColumn<QString>("change"); // what happens to the file before the second ask
        QTest::addColumn<qint64>("first");   // duration of the first answer
        QTest::addColumn<qint64>("second");  // -1: failed

        // Same size and time: the kept peaks answer, the file is not read.
        QTest::newRow("unchanged") << "rewritten, same size and time" << qint64(3000) << qint64(3000);
        QTest::newRow("changed") << "rewritten shorter" << qint64(3000) << qint64(1000);
        QTest::newRow("gone") << "removed" << qint64(3000) << qint64(-1);
        QTest::newRow("became a folder") << "folder" << qint64(3000) << qint64(-1);
    }

    void answer()
    {
        QFETCH(QString, change);
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        const QString path = m_dir.filePath(QStringLiteral("s.wav"));
        QVERIFY(fixture::writeQuietWav(path, 3));
        QVERIFY(setMtime(path, 1700000000));
        QCOMPARE(ask(QStringLiteral("s.wav")), first);
        QVERIFY(m_resolvedOn != QThread::currentThread());

        QFile::remove(path);
        if (change == QStringLiteral("rewritten, same size and time")) {
            // Now a second at 3 times the rate: same bytes, another length,
            // which only a new decode would see.
            QVERIFY(fixture::writeQuietWav(path, 1, 44100 * 3));
            QVERIFY(setMtime(path, 1700000000));
        } else if (change == QStringLiteral("rewritten shorter")) {
            QVERIFY(fixture::writeQuietWav(path, 1));
            QVERIFY(setMtime(path, 1700000100));
        } else if (change == QStringLiteral("folder")) {
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("s.wav")));
        }
        QCOMPARE(ask(QStringLiteral("s.wav")), second);
        if (second < 0)
            QVERIFY(!m_reason.isEmpty());
    }

    void notASoundSaysWhy()
    {
        QFile file(m_dir.filePath(QStringLiteral("t.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text, no sound");
        file.close();
        QCOMPARE(ask(QStringLiteral("t.wav")), qint64(-1));
        QVERIFY(!m_reason.isEmpty());
    }

    // Kept on disk, a waveform is read back by the next start instead of
    // decoded; a kept file that is not what the board wrote is ignored and
    // written anew.
    void keptForTheNextStart_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qint64>("second"); // what the next start answers

        // The sound rewritten to another length with the same size and time:
        // only a kept file can answer 3000.
        QTest::newRow("kept") << "" << qint64(3000);
        QTest::newRow("garbage") << "garbage" << qint64(1000);
        QTest::newRow("cut short") << "cut short" << qint64(1000);
        QTest::newRow("a pair too many") << "longer" << qint64(1000);
        QTest::newRow("symlink") << "symlink" << qint64(1000);
        QTest::newRow("folder") << "folder" << qint64(1000);
    }

    void keptForTheNextStart()
    {
        QFETCH(QString, damage);
        QFETCH(qint64, second);
        const QString cache =
            m_dir.filePath(QStringLiteral("cache-") + QString::fromLatin1(QTest::currentDataTag()));
        restart(cache);
        const QString path = m_dir.filePath(QStringLiteral("k.wav"));
        QFile::remove(path);
        QVERIFY(fixture::writeQuietWav(path, 3));
        QVERIFY(setMtime(path, 1700000000));
        QCOMPARE(ask(QStringLiteral("k.wav")), qint64(3000));
        const QStringList kept = QDir(cache).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir(cache).filePath(kept.first());

        QFile::remove(path);
        QVERIFY(fixture::writeQuietWav(path, 1, 44100 * 3));
        QVERIFY(setMtime(path, 1700000000));
        if (damage == QStringLiteral("garbage")) {
            QFile file(keptPath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4000, 'x'));
        } else if (damage == QStringLiteral("cut short") || damage == QStringLiteral("longer")) {
            QFile file(keptPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            QVERIFY(file.resize(damage == QStringLiteral("longer") ? size + 8 : size - 3));
        } else if (damage == QStringLiteral("symlink")) {
            // To a kept waveform of ours that is right in every byte but its
            // name.
            const QString aside = m_dir.filePath(QStringLiteral("aside.peaks"));
            QFile::remove(aside);
            QVERIFY(QFile::rename(keptPath, aside));
            QVERIFY(QFile::link(aside, keptPath));
        } else if (damage == QStringLiteral("folder")) {
            QVERIFY(QFile::remove(keptPath));
            QVERIFY(QDir().mkdir(keptPath));
        }
        restart(cache);
        QCOMPARE(ask(QStringLiteral("k.wav")), second);
        // What was ignored is replaced with what the file holds now (a
        // folder cannot be, and stays).
        if (damage.isEmpty() || damage == QStringLiteral("folder"))
            return;
        QVERIFY(QFileInfo(keptPath).isFile() && !QFileInfo(keptPath).isSymLink());
        QFile::remove(path);
        QVERIFY(fixture::writeQuietWav(path, 3));
        QVERIFY(setMtime(path, 1700000000));
        restart(cache);
        QCOMPARE(ask(QStringLiteral("k.wav")), qint64(1000));
    }

    // Two editors asking for the same file get one answer, from one decode.
    void oneAnswerForTheSameFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("twice.wav"));
        QVERIFY(fixture::writeQuietWav(path, 2));
        QSignalSpy ready(m_waveforms.get(), &Waveforms::ready);
        m_waveforms->request(QStringLiteral("twice.wav"));
        m_waveforms->request(QStringLiteral("twice.wav"));
        QTRY_COMPARE(ready.count(), 1);
        // The next request is answered again (from memory).
        m_waveforms->request(QStringLiteral("twice.wav"));
        QTRY_COMPARE(ready.count(), 2);
        QTest::qWait(50);
        QCOMPARE(ready.count(), 2);
    }

    // A file nobody waits for any more is not decoded to its end: the file
    // asked for next is answered, and the one left is never mentioned.
    void withdrawnIsNotAnswered_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("withdrawals");
        QTest::newRow("withdrawn") << 1 << 1;
        QTest::newRow("still wanted by another") << 2 << 1;
    }

    void withdrawnIsNotAnswered()
    {
        QFETCH(int, requests);
        QFETCH(int, withdrawals);
        QVERIFY(fixture::writeQuietWav(m_dir.filePath(QStringLiteral("long.wav")), 60));
        QVERIFY(fixture::writeQuietWav(m_dir.filePath(QStringLiteral("next.wav")), 1));
        QSignalSpy ready(m_waveforms.get(), &Waveforms::ready);
        for (int i = 0; i < requests; ++i)
            m_waveforms->request(QStringLiteral("long.wav"));
        for (int i = 0; i < withdrawals; ++i)
            m_waveforms->withdraw(QStringLiteral("long.wav"));
        m_waveforms->request(QStringLiteral("next.wav"));
        // The queue answers in order: whatever is said of the long file is
        // said before the next one's answer.
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() &&
                                     ready.last().at(0).toString() == QStringLiteral("next.wav"),
                                 20000);
        QStringList answered;
        for (const auto &signal : ready)
            answered.append(signal.at(0).toString());
        const QStringList expected = requests > withdrawals
            ? QStringList{QStringLiteral("long.wav"), QStringLiteral("next.wav")}
            : QStringList{QStringLiteral("next.wav")};
        QCOMPARE(answered, expected);
    }

    // The cache folder keeps the newest waveforms only: storing one more
    // takes the oldest away, and what is not a file of ours stays.
    void keptFolderStaysBounded()
    {
        const QString cache = m_dir.filePath(QStringLiteral("bounded"));
        QVERIFY(QDir().mkpath(cache));
        const qint64 oldest = 1600000000;
        for (qsizetype i = 0; i < WaveformFiles::keptFiles; ++i) {
            const QString name = cache + QStringLiteral("/old%1.peaks").arg(i);
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(setMtime(name, oldest + i));
        }
        QVERIFY(QFile::link(cache + QStringLiteral("/old0.peaks"),
                            cache + QStringLiteral("/link.peaks")));
        const WaveformFiles files(cache);
        const WaveformFiles::Key key{QStringLiteral("/sounds/new.wav"), 10, 20};
        QVERIFY(files.store(key, Waveform{{-0.5f}, {0.5f}, 1000}));
        QCOMPARE(QDir(cache).entryList({QStringLiteral("*.peaks")}, QDir::Files | QDir::NoSymLinks)
                     .size(),
                 WaveformFiles::keptFiles);
        QVERIFY(!QFile::exists(cache + QStringLiteral("/old0.peaks")));
        QVERIFY(QFile::exists(cache + QStringLiteral("/old1.peaks")));
        QVERIFY(QFileInfo(cache + QStringLiteral("/link.peaks")).isSymLink());
        const auto loaded = files.load(key);
        QVERIFY(loaded);
        QCOMPARE(loaded->durationMs, qint64(1000));
        QCOMPARE(loaded->maxs, QList<float>{0.5f});
    }

private:
    // The duration the answer gives, -1 when it failed (m_reason says why).
    qint64 ask(const QString &src)
    {
        QSignalSpy ready(m_waveforms.get(), &Waveforms::ready);
        QSignalSpy failed(m_waveforms.get(), &Waveforms::failed);
        m_waveforms->request(src);
        if (!QTest::qWaitFor([&] { return ready.count() + failed.count() > 0; }, 10000))
            return -2;
        if (!failed.isEmpty()) {
            m_reason = failed.at(0).at(1).toString();
            return -1;
        }
        const auto peaks = ready.at(0).at(1).value<Waveforms::Peaks>();
        if (ready.at(0).at(0).toString() != src || !peaks || peaks->mins.size() > 2000 ||
            peaks->mins.size() != peaks->maxs.size())
            return -3;
        return peaks->durationMs;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<BackgroundQueue> m_queue;
    std::unique_ptr<Waveforms> m_waveforms;
    QThread *m_resolvedOn = nullptr;
    QString m_reason;
};

QTEST_GUILESS_MAIN(TestWaveforms)
#include "tst_waveforms.moc"
