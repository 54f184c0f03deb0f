#pragma once

#include "spscring.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

// A copy of the finished mix for the call side (the board's own playback
// device behind the virtual microphone). The output's callback writes each
// period in at its end; the audio-server thread reads it out into its own
// stream. Between them: a lock-free ring and an eventfd, so the writer never
// allocates, locks or waits, and the reader hears of new samples at once
// instead of polling.
class CallTap
{
public:
    // Enough for a few periods of the output plus the server's own jitter;
    // anything older than that is late for a call anyway.
    static constexpr size_t capacityFrames = 8192;

    CallTap() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~CallTap()
    {
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
    }
    CallTap(const CallTap &) = delete;
    CallTap &operator=(const CallTap &) = delete;

    // Readable when samples arrived; the reader drains it with clearWake().
    int wakeFd() const { return m_wakeFd; }

    // Any thread. Whether the writer copies the mix at all: off while nobody
    // reads, so the ring does not fill for nothing.
    void setOn(bool on) noexcept { m_on.store(on, std::memory_order_release); }
    bool isOn() const noexcept { return m_on.load(std::memory_order_acquire); }

    // Main thread: the output rests (nothing plays) or plays again; the
    // reader is woken to rest its own stream too.
    void setResting(bool resting) noexcept
    {
        m_resting.store(resting, std::memory_order_release);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
    bool isResting() const noexcept { return m_resting.load(std::memory_order_acquire); }

    // Any thread. The call side's own loudness, 0 to 100 %, on the same
    // perceptual curve as a volume slider: equal steps sound equal.
    void setVolumePercent(int percent) noexcept
    {
        m_gain.store(gainForPercent(percent), std::memory_order_relaxed);
    }
    float gain() const noexcept { return m_gain.load(std::memory_order_relaxed); }
    static float gainForPercent(int percent) noexcept
    {
        const float x = float(std::clamp(percent, 0, 100)) / 100.0f;
        return x * x * x;
    }

    // Audio callback, every period, on or off: how many frames a period
    // holds, known before the reader starts (it sizes its buffer by it).
    void notePeriod(int frames) noexcept
    {
        m_periodFrames.store(frames, std::memory_order_relaxed);
    }

    // Audio callback: stereo frames of the mix, before the user's master
    // volume (the call has its own). A full ring drops
    // what does not fit (the reader is gone or stalled).
    void write(const float *stereo, int frames) noexcept
    {
        if (!isOn())
            return;
        m_ring.write(stereo, size_t(frames) * 2);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }

    // Any thread: how many frames the writer hands over at a time (its
    // period), 0 before the first.
    int periodFrames() const noexcept { return m_periodFrames.load(std::memory_order_relaxed); }

    // Reader: stereo frames waiting.
    size_t readableFrames() const { return m_ring.readable() / 2; }
    // Reader: copies up to frames stereo frames out with the call gain
    // applied; returns how many.
    size_t read(float *stereo, size_t frames)
    {
        const size_t got = m_ring.read(stereo, frames * 2);
        const float g = gain();
        if (g != 1.0f)
            std::for_each(stereo, stereo + got, [g](float &s) { s *= g; });
        return got / 2;
    }
    // Reader: forgets all but the newest keepFrames (a backlog is delay).
    void dropAllBut(size_t keepFrames)
    {
        const size_t waiting = readableFrames();
        dropOldest(waiting > keepFrames ? waiting - keepFrames : 0);
    }
    // Reader: forgets the oldest frames waiting, up to that many.
    void dropOldest(size_t frames)
    {
        float sink[256];
        while (frames > 0 && readableFrames() > 0) {
            const size_t n = std::min<size_t>({frames, readableFrames(), 128});
            m_ring.read(sink, n * 2);
            frames -= n;
        }
    }
    void clearWake()
    {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
    }

private:
    int m_wakeFd = -1;
    std::atomic<bool> m_on{false};
    std::atomic<bool> m_resting{false};
    std::atomic<float> m_gain{1.0f};
    std::atomic<int> m_periodFrames{0};
    SpscRing<float> m_ring{capacityFrames * 2};
};
