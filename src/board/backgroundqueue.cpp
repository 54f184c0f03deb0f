#include "board/backgroundqueue.h"

#include "audio/decodermodule.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cstdio>

BackgroundQueue::BackgroundQueue(Priority priority, QObject *parent)
    : QObject(parent), m_priority(priority)
{
    m_thread = std::thread([shared = m_shared, priority] { loop(shared, priority); });
}

BackgroundQueue::~BackgroundQueue()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->quit = true;
    m_shared->jobs.clear();
    m_shared->wake.notify_all();
    const bool ended = m_shared->ended.wait_for(lock, std::chrono::milliseconds(stopWaitMs),
                                                [this] { return m_shared->finished; });
    if (ended) {
        lock.unlock();
        m_thread.join();
        return;
    }
    // Held up where stopping is not looked at: its result, should one
    // come, goes nowhere, and the process does not wait for it.
    m_shared->abandoned = true;
    lock.unlock();
    m_thread.detach();
    std::fputs("vornelle: a background task did not stop in time; left behind\n", stderr);
}

void BackgroundQueue::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->jobs.push_back(std::move(job));
    }
    m_shared->wake.notify_one();
}

void BackgroundQueue::loop(const std::shared_ptr<Shared> &shared, Priority priority)
{
#ifdef SCHED_IDLE
    if (priority == Priority::Idle) {
        // The jobs may decode: whoever loads the decoding module must not be
        // of idle priority (see decodermodule::startLoader).
        decodermodule::startLoader();
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    }
#else
    (void)priority;
#endif
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->quit || !shared->jobs.empty(); });
            if (shared->quit) {
                shared->finished = true;
                shared->ended.notify_all();
                return;
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
        }
        job();
    }
}
