#include "board/backgroundqueue.h"

#include "audio/decodermodule.h"

#include <pthread.h>
#include <sched.h>

BackgroundQueue::BackgroundQueue(Priority priority, QObject *parent)
    : QObject(parent), m_priority(priority)
{
    m_thread = std::thread([this] { loop(); });
}

BackgroundQueue::~BackgroundQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundQueue::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void BackgroundQueue::loop()
{
#ifdef SCHED_IDLE
    if (m_priority == Priority::Idle) {
        // The jobs may decode: whoever loads the decoding module must not be
        // of idle priority (see decodermodule::startLoader).
        decodermodule::startLoader();
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    }
#endif
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
