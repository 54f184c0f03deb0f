#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Work that touches files, done in order on a thread of its own so that the
// window's thread never waits for a disk; each piece's result comes back to
// the thread that owns the queue. Destroying the queue stops the worker after
// the piece in hand (long pieces look at stopping()) and drops whatever
// results have not been delivered yet.
//
// Quitting never waits long for the worker: one held up in a system call
// (a file system that stopped answering) is left behind, and ends with the
// process. What it shares with the queue lives as long as either of them.
class BackgroundQueue : public QObject
{
    Q_OBJECT

public:
    enum class Priority {
        // Work the user waits for (a drop being checked).
        Normal,
        // Work nobody waits for: it takes the processor only when nothing
        // else wants it.
        Idle,
    };

    explicit BackgroundQueue(Priority priority, QObject *parent = nullptr);
    ~BackgroundQueue() override;

    // Runs work() on the worker, then done(result) on this object's thread.
    template<typename Work, typename Done>
    void post(Work work, Done done)
    {
        enqueue([this, shared = m_shared, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            // Under the lock: the queue is either still there for the whole
            // hand-over, or was left behind and gets nothing.
            std::lock_guard lock(shared->mutex);
            if (shared->abandoned)
                return;
            QMetaObject::invokeMethod(
                this, [done, result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
        });
    }

    // Set once the queue is being destroyed: a long piece of work looks at
    // it between steps and ends early. Valid for as long as the piece runs,
    // even past the queue.
    const std::atomic<bool> *stopFlag() const { return &m_shared->quit; }

    // How long destroying the queue waits for the piece in hand to end.
    static constexpr int stopWaitMs = 400;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable ended;
        std::deque<std::function<void()>> jobs;
        std::atomic<bool> quit{false};
        bool finished = false;
        bool abandoned = false; // the queue is gone: results go nowhere
    };

    void enqueue(std::function<void()> job);
    static void loop(const std::shared_ptr<Shared> &shared, Priority priority);

    const Priority m_priority;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::thread m_thread;
};
