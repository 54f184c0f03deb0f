#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

// A fixed-size queue between exactly one writing thread and one reading
// thread, without locks or allocation after construction, so that the audio
// callback can be either end of it.
template <typename T> class SpscRing
{
public:
    // capacity is rounded up to a power of two.
    explicit SpscRing(size_t capacity)
    {
        size_t size = 1;
        while (size < capacity)
            size <<= 1;
        m_buffer = std::make_unique<T[]>(size);
        m_mask = size - 1;
    }

    size_t capacity() const { return m_mask + 1; }

    // Reader side.
    size_t readable() const
    {
        return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_relaxed);
    }
    // Writer side.
    size_t writable() const
    {
        return capacity() -
               (m_head.load(std::memory_order_relaxed) - m_tail.load(std::memory_order_acquire));
    }

    // Writer side: copies up to count items in, returns how many it took.
    size_t write(const T *items, size_t count)
    {
        const size_t head = m_head.load(std::memory_order_relaxed);
        const size_t n = std::min(count, writable());
        for (size_t i = 0; i < n; ++i)
            m_buffer[(head + i) & m_mask] = items[i];
        m_head.store(head + n, std::memory_order_release);
        return n;
    }

    // Reader side: copies up to count items out, returns how many it gave.
    size_t read(T *items, size_t count)
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        const size_t n = std::min(count, readable());
        for (size_t i = 0; i < n; ++i)
            items[i] = m_buffer[(tail + i) & m_mask];
        m_tail.store(tail + n, std::memory_order_release);
        return n;
    }

    bool push(const T &item) { return write(&item, 1) == 1; }
    bool pop(T &item) { return read(&item, 1) == 1; }

private:
    std::unique_ptr<T[]> m_buffer;
    size_t m_mask = 0;
    // Free-running positions: head counts items written, tail items read.
    alignas(64) std::atomic<size_t> m_head{0};
    alignas(64) std::atomic<size_t> m_tail{0};
};
