// The queue that does the board's file work: results come back in order, and
// quitting never waits for a piece of work held up in a system call.
#include "comesback.h"
#include "board/backgroundqueue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

using testsupport::comesBack;

} // namespace

class TestBackgroundQueue : public QObject
{
    Q_OBJECT

private slots:
    void resultsComeBackInOrder()
    {
        BackgroundQueue queue(BackgroundQueue::Priority::Normal);
        QList<int> results;
        for (int i = 0; i < 20; ++i)
            queue.post([i] { return i * i; }, [&results](int r) { results.append(r); });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 20, 10000);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(results.at(i), i * i);
    }

    // A piece of work waiting in open() on a pipe nobody writes to, where
    // stopping is never looked at: destroying the queue comes back all the
    // same, and the piece's result, once it does end, goes nowhere.
    void quittingLeavesAStuckPieceBehind()
    {
        QTemporaryDir dir;
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto ended = std::make_shared<std::atomic<bool>>(false);
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        QVERIFY2(comesBack([&] {
                     BackgroundQueue queue(BackgroundQueue::Priority::Normal);
                     queue.post(
                         [pipe, started, ended] {
                             started->store(true);
                             const int fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC);
                             if (fd >= 0)
                                 ::close(fd);
                             ended->store(true);
                             return fd;
                         },
                         [delivered](int) { delivered->store(true); });
                     while (!started->load())
                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                 }),
                 "destroying the queue waited for the stuck piece");
        QVERIFY(!ended->load());
        // Let the piece go: it ends, and hands its result to nobody.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(ended->load(), 10000);
        ::close(writer);
        QTest::qWait(100);
        QVERIFY(!delivered->load());
    }
};

QTEST_GUILESS_MAIN(TestBackgroundQueue)
#include "tst_backgroundqueue.moc"
