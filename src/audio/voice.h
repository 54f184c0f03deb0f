#pragma once

#include "spscring.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Decoder;
class SoundCache;

// A whole sound decoded to interleaved stereo float at the device rate.
struct PcmBuffer
{
    std::vector<float> samples;

    int64_t frames() const { return int64_t(samples.size() / 2); }
    size_t bytes() const { return samples.size() * sizeof(float); }
};

// What identifies a file's content for the cache: a changed file is a
// different sound.
struct SoundKey
{
    QString path;
    int64_t size = 0;
    int64_t modifiedNs = 0;

    // Reads the key of the file at path; nullopt when it cannot be read.
    static std::optional<SoundKey> ofFile(const QString &path);

    friend bool operator==(const SoundKey &, const SoundKey &) = default;
};

// One playing of one sound, as the output device's callback sees it. The
// callback only calls render() and exhausted(); both neither allocate, lock
// nor wait.
class Voice
{
public:
    using Clock = std::chrono::steady_clock;

    Voice();
    virtual ~Voice() = default;
    Voice(const Voice &) = delete;
    Voice &operator=(const Voice &) = delete;

    // Audio thread: writes up to frames stereo frames and returns how many it
    // wrote; fewer means the rest of the period is silence.
    virtual int render(float *out, int frames) noexcept = 0;
    // Audio thread: no frame will ever come again.
    virtual bool exhausted() const noexcept = 0;

    uint64_t serial() const { return m_serial; }

    // Audio thread: notes the moment the first samples were handed over.
    void noteFirstFrame() noexcept;
    // When the audio thread first handed this sound's samples to the device.
    std::optional<Clock::time_point> firstFrameTime() const;

    // A linear gain the mixer applies to this sound alone (loudness
    // matching); 1 leaves its samples untouched. Any thread.
    void setGain(float gain) noexcept { m_gain.store(gain, std::memory_order_relaxed); }
    float gain() const noexcept { return m_gain.load(std::memory_order_relaxed); }

    // How far the sound has really been played: frames the mixer took from
    // it and handed to the device. Counted by the mixer on the audio thread
    // (its only writer); read from any thread.
    void countPlayed(int frames) noexcept
    {
        m_playedFrames.store(m_playedFrames.load(std::memory_order_relaxed) + frames,
                             std::memory_order_release);
    }
    int64_t playedFrames() const noexcept
    {
        return m_playedFrames.load(std::memory_order_acquire);
    }
    // The sound's length in frames at the device rate, as far as it is known
    // before it plays (a stream's header may not say: then 0).
    int64_t durationFrames() const noexcept
    {
        return m_durationFrames.load(std::memory_order_relaxed);
    }
    void setDurationFrames(int64_t frames) noexcept
    {
        m_durationFrames.store(frames, std::memory_order_relaxed);
    }

private:
    const uint64_t m_serial;
    std::atomic<Clock::rep> m_firstFrameTicks{0};
    std::atomic<float> m_gain{1.0f};
    std::atomic<int64_t> m_playedFrames{0};
    std::atomic<int64_t> m_durationFrames{0};
};

// Plays a sound that is already decoded in memory.
class BufferVoice final : public Voice
{
public:
    explicit BufferVoice(std::shared_ptr<const PcmBuffer> pcm);

    int render(float *out, int frames) noexcept override;
    bool exhausted() const noexcept override;

private:
    std::shared_ptr<const PcmBuffer> m_pcm;
    int64_t m_position = 0; // in frames; only the audio thread moves it
};

// Plays a sound while it is being decoded: a decoding thread fills a ring of
// samples ahead of the callback. A sound short enough to keep is also
// gathered whole and handed to the cache when its decoding ends.
class StreamVoice final : public Voice
{
public:
    // keepLimitFrames: the longest sound gathered for the cache; 0 = none.
    StreamVoice(std::unique_ptr<Decoder> decoder, std::optional<SoundKey> key, SoundCache *cache,
                int64_t keepLimitFrames);
    ~StreamVoice() override;

    // Decodes the start of the sound before it is handed to the device.
    // Fails, with the decoder's description, when the file holds no audio at all.
    bool prefill(int frames, QString *error);

    // Decoding thread: decodes and fills the ring as far as there is room.
    // Returns whether anything was done.
    bool pump();
    // Every frame of the sound is in the ring (or already played).
    bool decodingDone() const { return m_producerDone.load(std::memory_order_acquire); }

    int render(float *out, int frames) noexcept override;
    bool exhausted() const noexcept override;

private:
    bool feedRing();
    bool decodeInto(std::vector<float> &buffer, int frames);
    void finishDecoding();

    std::unique_ptr<Decoder> m_decoder;
    std::optional<SoundKey> m_key;
    SoundCache *m_cache = nullptr;
    int64_t m_keepLimitFrames = 0;

    SpscRing<float> m_ring;
    std::atomic<bool> m_producerDone{false};

    // Decoding side only.
    bool m_decoderDone = false;
    bool m_keeping = false;     // gathering the whole sound for the cache
    std::vector<float> m_whole; // while keeping: everything decoded so far
    std::vector<float> m_ahead; // otherwise: decoded, not yet in the ring
    size_t m_fed = 0;           // samples of m_whole or m_ahead already in the ring
    int m_lastError = 0;        // the decoder's, kept after it is gone
    bool m_gaveUp = false;      // likewise
};
