#include "voice.h"

#include "decoder.h"
#include "soundcache.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>

namespace {

std::atomic<uint64_t> s_nextSerial{1};

// About 1.4 s at 48 kHz: enough to ride out a busy decoding thread, small
// enough that an hour-long file costs half a megabyte.
constexpr size_t ringSamples = size_t(1) << 17;
// How much one pump decodes before it lets the other sounds have a turn.
constexpr int pumpFrames = 8192;

} // namespace

std::optional<SoundKey> SoundKey::ofFile(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return SoundKey{path, int64_t(info.st_size),
                    int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

Voice::Voice() : m_serial(s_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

void Voice::noteFirstFrame() noexcept
{
    if (m_firstFrameTicks.load(std::memory_order_relaxed) == 0)
        m_firstFrameTicks.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
}

std::optional<Voice::Clock::time_point> Voice::firstFrameTime() const
{
    const Clock::rep ticks = m_firstFrameTicks.load(std::memory_order_acquire);
    if (ticks == 0)
        return std::nullopt;
    return Clock::time_point(Clock::duration(ticks));
}

BufferVoice::BufferVoice(std::shared_ptr<const PcmBuffer> pcm) : m_pcm(std::move(pcm)) {}

int BufferVoice::render(float *out, int frames) noexcept
{
    const int64_t n = std::min<int64_t>(frames, m_pcm->frames() - m_position);
    if (n <= 0)
        return 0;
    const float *from = m_pcm->samples.data() + m_position * 2;
    std::copy(from, from + n * 2, out);
    m_position += n;
    return int(n);
}

bool BufferVoice::exhausted() const noexcept
{
    return m_position >= m_pcm->frames();
}

StreamVoice::StreamVoice(std::unique_ptr<Decoder> decoder, std::optional<SoundKey> key,
                         SoundCache *cache, int64_t keepLimitFrames)
    : m_decoder(std::move(decoder)), m_key(std::move(key)), m_cache(cache),
      m_keepLimitFrames(keepLimitFrames), m_ring(ringSamples)
{
    // A file that says it is long is streamed from the start; one that does
    // not say is gathered until it proves too long.
    const double seconds = m_decoder->durationSeconds();
    m_keeping = m_cache && m_key && m_keepLimitFrames > 0 &&
                seconds * m_decoder->outputRate() <= double(m_keepLimitFrames);
    if (m_keeping && seconds > 0)
        m_whole.reserve(size_t(seconds * m_decoder->outputRate() + 4096) * 2);
}

StreamVoice::~StreamVoice() = default;

bool StreamVoice::decodeInto(std::vector<float> &buffer, int frames)
{
    const size_t old = buffer.size();
    buffer.resize(old + size_t(frames) * 2);
    const int got = m_decoder->read(buffer.data() + old, frames);
    buffer.resize(old + size_t(got) * 2);
    if (got < frames)
        m_decoderDone = true;
    return got > 0;
}

bool StreamVoice::feedRing()
{
    const std::vector<float> &source = m_keeping ? m_whole : m_ahead;
    if (m_fed >= source.size())
        return false;
    // Whole frames only, so the callback never sees half a frame.
    const size_t room = m_ring.writable() & ~size_t(1);
    const size_t n = m_ring.write(source.data() + m_fed, std::min(room, source.size() - m_fed));
    m_fed += n;
    return n > 0;
}

void StreamVoice::finishDecoding()
{
    if (m_keeping) {
        auto pcm = std::make_shared<PcmBuffer>();
        pcm->samples = std::move(m_whole);
        m_cache->insert(*m_key, std::move(pcm));
        m_whole = {};
    }
    m_ahead = {};
    m_lastError = m_decoder->lastError();
    m_gaveUp = m_decoder->gaveUp();
    m_decoder.reset();
    m_producerDone.store(true, std::memory_order_release);
}

bool StreamVoice::pump()
{
    if (m_producerDone.load(std::memory_order_relaxed))
        return false;
    bool progress = false;

    if (m_keeping) {
        // Decode ahead of playback as fast as possible, so that the whole
        // sound is in the cache soon even if this play is cut short.
        if (!m_decoderDone)
            progress |= decodeInto(m_whole, pumpFrames) || m_decoderDone;
        if (int64_t(m_whole.size() / 2) > m_keepLimitFrames) {
            // Too long to keep after all: stream the rest.
            m_ahead.assign(m_whole.begin() + std::ptrdiff_t(m_fed), m_whole.end());
            m_whole = {};
            m_fed = 0;
            m_keeping = false;
        }
    }
    progress |= feedRing();
    if (!m_keeping && !m_decoderDone && m_fed >= m_ahead.size()) {
        m_ahead.clear();
        m_fed = 0;
        progress |= decodeInto(m_ahead, pumpFrames) || m_decoderDone;
        progress |= feedRing();
    }

    const size_t decoded = (m_keeping ? m_whole : m_ahead).size();
    if (m_decoderDone && m_fed >= decoded) {
        finishDecoding();
        progress = true;
    }
    return progress;
}

bool StreamVoice::prefill(int frames, QString *error)
{
    while (!m_producerDone.load(std::memory_order_relaxed) &&
           m_ring.readable() < size_t(frames) * 2) {
        if (!pump())
            break;
    }
    // A file the decoder gave up on before its first moments were even
    // ready (a few samples, then a hole of nothing) is broken, not short.
    const bool gaveUp = m_decoder ? m_decoder->gaveUp() : m_gaveUp;
    if (m_ring.readable() > 0 && !gaveUp)
        return true;
    if (error) {
        const int code = m_decoder ? m_decoder->lastError() : m_lastError;
        // A file that opens but yields no sound at all is not playable either.
        *error = code != 0 ? Decoder::errorText(code) : Decoder::notAudioText();
    }
    return false;
}

int StreamVoice::render(float *out, int frames) noexcept
{
    return int(m_ring.read(out, size_t(frames) * 2) / 2);
}

bool StreamVoice::exhausted() const noexcept
{
    // Done is published after the last samples, so an empty ring after it
    // really is the end and not a decoder that fell behind.
    return m_producerDone.load(std::memory_order_acquire) && m_ring.readable() == 0;
}
