#pragma once

#include "spscring.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Decoder;
class SoundCache;

// Decoded samples kept in memory: float at the device rate, interleaved, one
// channel when the sound's two channels are the same throughout (as every
// mono file is) and two otherwise. Either the whole sound, or only its head:
// enough of its start to cover opening the file and decoding the rest.
struct PcmBuffer
{
    std::vector<float> samples;
    int channels = 2;
    bool whole = true;
    // The whole sound's length in frames: of a head, as far as the file
    // claims it (0 when it does not say).
    int64_t durationFrames = 0;

    // Keeps interleaved stereo samples, as one channel when both are equal.
    static std::shared_ptr<PcmBuffer> fromStereo(std::vector<float> stereo, bool whole);

    int64_t frames() const { return int64_t(samples.size()) / channels; }
    size_t bytes() const { return samples.size() * sizeof(float); }
    // Writes up to count stereo frames starting at frame `from` and returns
    // how many it wrote. Neither allocates nor locks.
    int64_t render(float *out, int64_t from, int64_t count) const noexcept;
};

// A header's duration in frames at `rate`; it is only a claim, so a negative
// or absurd one counts as unknown (0) rather than sizing anything.
[[nodiscard]] int64_t claimedDurationFrames(double seconds, int rate);

// What identifies a file's content for the cache: a changed file is a
// different sound.
struct SoundKey
{
    QString path;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    // Where what is kept starts, in frames at the device rate: a sound
    // trimmed to start later keeps the head of what is heard.
    int64_t startFrame = 0;

    // Reads the key of the file at path; nullopt when it cannot be read.
    static std::optional<SoundKey> ofFile(const QString &path, int64_t startFrame = 0);
    // The same sound from its first frame.
    SoundKey fromFileStart() const { return {path, size, modifiedNs, 0}; }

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

    // Where the sound is, in frames, for a display: how far it has played
    // (a looping sound, how far into the loop). Any thread.
    virtual int64_t positionFrames() const noexcept { return playedFrames(); }

    // A voice for the user's ears alone (the editor's preview): mixed into
    // the device's output, never into what the call hears. Set before start.
    void setUserOnly(bool userOnly) noexcept
    {
        m_userOnly.store(userOnly, std::memory_order_relaxed);
    }
    bool userOnly() const noexcept { return m_userOnly.load(std::memory_order_relaxed); }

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
    std::atomic<bool> m_userOnly{false};
    std::atomic<int64_t> m_playedFrames{0};
    std::atomic<int64_t> m_durationFrames{0};
};

// A voice that a decoding thread keeps supplied while it plays.
class FedVoice : public Voice
{
public:
    // Decoding thread: decodes ahead of playback as far as there is room.
    // Returns whether anything was done.
    virtual bool pump() = 0;
    // Nothing is left to decode: every frame is ready (or already played).
    virtual bool decodingDone() const = 0;
};

// Plays a sound that is already decoded in memory.
class BufferVoice final : public Voice
{
public:
    // Plays from frame `from` of the buffer on.
    explicit BufferVoice(std::shared_ptr<const PcmBuffer> pcm, int64_t from = 0);

    int render(float *out, int frames) noexcept override;
    bool exhausted() const noexcept override;

private:
    std::shared_ptr<const PcmBuffer> m_pcm;
    int64_t m_position = 0; // in frames; only the audio thread moves it
};

// What of a sound the cache keeps: a sound up to wholeFrames long whole,
// the first headFrames of a longer one; only the first restHeadFrames when
// its rest is kept on disk, which is read back far sooner than decoded.
struct KeepPolicy
{
    int64_t wholeFrames = 0;
    int64_t headFrames = 0;
    int64_t restHeadFrames = 0;
};

// Plays a sound while it is being decoded: a decoding thread fills a ring of
// samples ahead of the callback. Its start is also gathered and handed to the
// cache (the whole sound, or its head) as the policy says.
class StreamVoice final : public FedVoice
{
public:
    // Without a cache (or key) nothing is kept.
    StreamVoice(std::unique_ptr<Decoder> decoder, std::optional<SoundKey> key, SoundCache *cache,
                KeepPolicy keep);
    ~StreamVoice() override;

    // Decodes the start of the sound before it is handed to the device.
    // Fails, with the decoder's description, when the file holds no audio at all.
    bool prefill(int frames, QString *error);

    bool pump() override;
    bool decodingDone() const override { return m_producerDone.load(std::memory_order_acquire); }

    int render(float *out, int frames) noexcept override;
    bool exhausted() const noexcept override;

private:
    bool feedRing();
    bool decodeInto(std::vector<float> &buffer, int frames);
    void keepHead();
    void finishDecoding();

    std::unique_ptr<Decoder> m_decoder;
    std::optional<SoundKey> m_key;
    SoundCache *m_cache = nullptr;
    KeepPolicy m_keep;

    SpscRing<float> m_ring;
    std::atomic<bool> m_producerDone{false};

    // Decoding side only.
    bool m_decoderDone = false;
    bool m_keeping = false;     // gathering the start of the sound for the cache
    std::vector<float> m_whole; // while keeping: everything decoded so far
    std::vector<float> m_ahead; // otherwise: decoded, not yet in the ring
    size_t m_fed = 0;           // samples of m_whole or m_ahead already in the ring
    int m_lastError = 0;        // the decoder's, kept after it is gone
    bool m_gaveUp = false;      // likewise
};

// Plays a sound whose head the cache holds: the head at once from memory,
// while the decoding thread opens the rest (kept on disk, or the file decoded
// past the head) and streams it, following the head without a seam.
class HeadVoice final : public FedVoice
{
public:
    // Gives a decoder whose first frame is the one after the head's last
    // (the head's length is passed), or nullptr when there is none.
    using RestOpener = std::function<std::unique_ptr<Decoder>(int64_t headFrames)>;

    HeadVoice(std::shared_ptr<const PcmBuffer> head, RestOpener openRest);
    ~HeadVoice() override;

    // The first pump opens the rest; a rest that can no longer be had ends
    // the sound after its head.
    bool pump() override;
    bool decodingDone() const override;

    int render(float *out, int frames) noexcept override;
    bool exhausted() const noexcept override;

private:
    bool openTail();

    const std::shared_ptr<const PcmBuffer> m_head;
    const RestOpener m_openRest;
    int64_t m_position = 0; // in the head, in frames; only the audio thread moves it

    std::unique_ptr<StreamVoice> m_tail; // set once, on the decoding thread
    std::atomic<bool> m_tailReady{false};
    std::atomic<bool> m_tailFailed{false};
};

// How a sound is played when it is not simply from its first frame to its
// last: where it starts and ends, whether it loops, how it fades in and out.
// Milliseconds; the device's rate turns them into frames.
struct VoiceShape
{
    int64_t startMs = 0;
    int64_t endMs = -1; // -1: the file's end
    bool loop = false;
    int fadeInMs = 0;
    int fadeOutMs = 0;

    bool isPlain() const { return *this == VoiceShape{}; }
    static int64_t framesOf(int64_t ms, int rate) { return ms * rate / 1000; }
    friend bool operator==(const VoiceShape &, const VoiceShape &) = default;
};

// Plays a stretch of a sound (a voice that starts at its start point) to its
// end point, fading in and out, and for a loop over and over: the decoding
// thread makes the voice of the next time round ahead of need, and the
// callback moves on to it on the very frame after the end point, so the
// seam has neither gap nor overlap.
class ShapedVoice final : public FedVoice
{
public:
    // A voice of the sound from its start point, made on the decoding
    // thread; nullptr when it can no longer be had (the loop then ends).
    using Reopener = std::function<std::shared_ptr<Voice>()>;

    struct Frames
    {
        int64_t length = 0; // from the start to the end point; 0 = until the sound ends
        bool loop = false;
        int64_t fadeIn = 0;
        int64_t fadeOut = 0; // before the end point; not for a loop, which has none
    };

    ShapedVoice(std::shared_ptr<Voice> first, Frames frames, Reopener reopen);
    ~ShapedVoice() override;

    bool pump() override;
    bool decodingDone() const override;

    int render(float *out, int frames) noexcept override;
    bool exhausted() const noexcept override;
    int64_t positionFrames() const noexcept override
    {
        return m_position.load(std::memory_order_relaxed);
    }

private:
    void applyFades(float *out, int frames) const noexcept;
    Voice &current() const noexcept;

    const Frames m_frames;
    const Reopener m_reopen;
    // The voice of time round c is m_rounds[c % 2]; the callback moves
    // m_round on, the decoding thread fills the other one and then says so
    // in m_prepared (the round it holds).
    std::array<std::shared_ptr<Voice>, 2> m_rounds;
    std::atomic<uint64_t> m_round{0};
    std::atomic<uint64_t> m_prepared{0};
    std::atomic<bool> m_reopenFailed{false};
    std::atomic<int64_t> m_position{0};
    // Audio thread only.
    int64_t m_inRound = 0;
    bool m_ended = false;
};
