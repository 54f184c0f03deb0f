#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Work that touches files, done in order on a thread of its own so that the
// window's thread never waits for a disk; each piece's result comes back to
// the thread that owns the queue. Destroying the queue stops the worker after
// the piece in hand (long pieces look at stopping()) and drops whatever
// results have not been delivered yet.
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
        enqueue([this, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            QMetaObject::invokeMethod(
                this, [done, result = std::move(result)]() mutable { done(std::move(result)); },
                Qt::QueuedConnection);
        });
    }

    // Set once the queue is being destroyed: a long piece of work looks at
    // it between steps and ends early. Valid while a piece runs.
    const std::atomic<bool> *stopFlag() const { return &m_quit; }

private:
    void enqueue(std::function<void()> job);
    void loop();

    const Priority m_priority;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};
