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

std::optional<SoundKey> SoundKey::ofFile(const QString &path, int64_t startFrame)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return SoundKey{path, int64_t(info.st_size),
                    int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                    std::max<int64_t>(startFrame, 0)};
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

int64_t claimedDurationFrames(double seconds, int rate)
{
    return seconds > 0 && seconds < 24 * 3600.0 ? int64_t(seconds * rate + 0.5) : 0;
}

std::shared_ptr<PcmBuffer> PcmBuffer::fromStereo(std::vector<float> stereo, bool whole)
{
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->whole = whole;
    if (whole)
        pcm->durationFrames = int64_t(stereo.size() / 2);
    bool same = true;
    for (size_t i = 0; same && i + 1 < stereo.size(); i += 2)
        same = stereo[i] == stereo[i + 1];
    if (same) {
        // Half the memory, and rendering it back gives the very same samples.
        pcm->channels = 1;
        pcm->samples.resize(stereo.size() / 2);
        for (size_t i = 0; i < pcm->samples.size(); ++i)
            pcm->samples[i] = stereo[2 * i];
    } else {
        pcm->samples = std::move(stereo);
        pcm->samples.shrink_to_fit();
    }
    return pcm;
}

int64_t PcmBuffer::render(float *out, int64_t from, int64_t count) const noexcept
{
    const int64_t n = std::min(count, frames() - from);
    if (n <= 0)
        return 0;
    const float *in = samples.data() + from * channels;
    if (channels == 2) {
        std::copy(in, in + n * 2, out);
    } else {
        for (int64_t i = 0; i < n; ++i)
            out[2 * i] = out[2 * i + 1] = in[i];
    }
    return n;
}

BufferVoice::BufferVoice(std::shared_ptr<const PcmBuffer> pcm, int64_t from)
    : m_pcm(std::move(pcm)), m_position(std::clamp<int64_t>(from, 0, m_pcm->frames()))
{
}

int BufferVoice::render(float *out, int frames) noexcept
{
    const int64_t n = m_pcm->render(out, m_position, frames);
    m_position += n;
    return int(n);
}

bool BufferVoice::exhausted() const noexcept
{
    return m_position >= m_pcm->frames();
}

StreamVoice::StreamVoice(std::unique_ptr<Decoder> decoder, std::optional<SoundKey> key,
                         SoundCache *cache, KeepPolicy keep)
    : m_decoder(std::move(decoder)), m_key(std::move(key)), m_cache(cache), m_keep(keep),
      m_ring(ringSamples)
{
    // The start is gathered until the sound ends (kept whole) or proves
    // longer than that (its head is kept, the rest streams).
    m_keeping = m_cache && m_key && m_keep.wholeFrames > 0;
    if (m_keeping) {
        const double frames = m_decoder->durationSeconds() * m_decoder->outputRate();
        const double gathered = frames > 0 ? std::min(frames, double(m_keep.wholeFrames))
                                           : double(m_keep.wholeFrames);
        m_whole.reserve(size_t(gathered + pumpFrames) * 2);
    }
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

void StreamVoice::keepHead()
{
    const size_t headSamples = size_t(m_keep.headFrames) * 2;
    if (m_keep.headFrames <= 0 || m_whole.size() < headSamples)
        return;
    auto head = PcmBuffer::fromStereo(
        std::vector<float>(m_whole.begin(), m_whole.begin() + std::ptrdiff_t(headSamples)), false);
    head->durationFrames =
        claimedDurationFrames(m_decoder->durationSeconds(), m_decoder->outputRate());
    m_cache->insert(*m_key, std::move(head));
}

void StreamVoice::finishDecoding()
{
    if (m_keeping) {
        m_cache->insert(*m_key, PcmBuffer::fromStereo(std::move(m_whole), true));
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
        if (int64_t(m_whole.size() / 2) > m_keep.wholeFrames) {
            // Too long to keep whole: keep its head, stream the rest.
            keepHead();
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

HeadVoice::HeadVoice(std::shared_ptr<const PcmBuffer> head, RestOpener openRest)
    : m_head(std::move(head)), m_openRest(std::move(openRest))
{
}

HeadVoice::~HeadVoice() = default;

bool HeadVoice::openTail()
{
    std::unique_ptr<Decoder> rest = m_openRest ? m_openRest(m_head->frames()) : nullptr;
    if (!rest)
        return false;
    m_tail = std::make_unique<StreamVoice>(std::move(rest), std::nullopt, nullptr, KeepPolicy{});
    m_tailReady.store(true, std::memory_order_release);
    return true;
}

bool HeadVoice::pump()
{
    if (m_tailFailed.load(std::memory_order_relaxed))
        return false;
    if (!m_tail && !openTail()) {
        m_tailFailed.store(true, std::memory_order_release);
        return true;
    }
    return m_tail->pump();
}

bool HeadVoice::decodingDone() const
{
    if (m_tailFailed.load(std::memory_order_acquire))
        return true;
    return m_tailReady.load(std::memory_order_acquire) && m_tail->decodingDone();
}

int HeadVoice::render(float *out, int frames) noexcept
{
    const int64_t fromHead = m_head->render(out, m_position, frames);
    m_position += fromHead;
    if (fromHead == frames || !m_tailReady.load(std::memory_order_acquire))
        return int(fromHead);
    return int(fromHead) + m_tail->render(out + fromHead * 2, frames - int(fromHead));
}

bool HeadVoice::exhausted() const noexcept
{
    if (m_position < m_head->frames())
        return false;
    if (m_tailReady.load(std::memory_order_acquire))
        return m_tail->exhausted();
    return m_tailFailed.load(std::memory_order_acquire);
}

ShapedVoice::ShapedVoice(std::shared_ptr<Voice> first, Frames frames, Reopener reopen)
    : m_frames(frames), m_reopen(std::move(reopen)), m_rounds{std::move(first), nullptr}
{
}

ShapedVoice::~ShapedVoice() = default;

Voice &ShapedVoice::current() const noexcept
{
    return *m_rounds[m_round.load(std::memory_order_relaxed) % 2];
}

bool ShapedVoice::pump()
{
    const uint64_t round = m_round.load(std::memory_order_acquire);
    bool progress = false;
    if (auto *fed = dynamic_cast<FedVoice *>(m_rounds[round % 2].get()))
        progress |= fed->pump();
    if (!m_frames.loop || m_reopenFailed.load(std::memory_order_relaxed))
        return progress;
    std::shared_ptr<Voice> &next = m_rounds[(round + 1) % 2];
    if (m_prepared.load(std::memory_order_relaxed) < round + 1) {
        // The callback has left the round this slot held: it is freed here,
        // and the next one made in its place.
        next.reset();
        next = m_reopen ? m_reopen() : nullptr;
        if (next)
            m_prepared.store(round + 1, std::memory_order_release);
        else
            m_reopenFailed.store(true, std::memory_order_release);
        return true;
    }
    if (auto *fed = dynamic_cast<FedVoice *>(next.get()))
        progress |= fed->pump();
    return progress;
}

bool ShapedVoice::decodingDone() const
{
    // A loop needs its next round made until it is let go.
    if (m_frames.loop && !m_reopenFailed.load(std::memory_order_acquire))
        return false;
    const auto *fed =
        dynamic_cast<const FedVoice *>(m_rounds[m_round.load(std::memory_order_acquire) % 2].get());
    return !fed || fed->decodingDone();
}

void ShapedVoice::applyFades(float *out, int frames) const noexcept
{
    const bool fadingIn = m_round.load(std::memory_order_relaxed) == 0 && m_frames.fadeIn > 0 &&
                          m_inRound < m_frames.fadeIn;
    const bool fadeOut = !m_frames.loop && m_frames.fadeOut > 0 && m_frames.length > 0;
    const int64_t fadeOutFrom = m_frames.length - m_frames.fadeOut;
    if (!fadingIn && !(fadeOut && m_inRound + frames > fadeOutFrom))
        return;
    for (int i = 0; i < frames; ++i) {
        const int64_t at = m_inRound + i;
        float gain = 1.0f;
        if (fadingIn && at < m_frames.fadeIn)
            gain *= float(double(at) / double(m_frames.fadeIn));
        if (fadeOut && at >= fadeOutFrom)
            gain *= float(double(m_frames.length - at) / double(m_frames.fadeOut));
        out[2 * i] *= gain;
        out[2 * i + 1] *= gain;
    }
}

int ShapedVoice::render(float *out, int frames) noexcept
{
    int done = 0;
    while (done < frames && !m_ended) {
        const uint64_t round = m_round.load(std::memory_order_relaxed);
        Voice &voice = *m_rounds[round % 2];
        int want = frames - done;
        if (m_frames.length > 0)
            want = int(std::min<int64_t>(want, m_frames.length - m_inRound));
        const int n = want > 0 ? voice.render(out + size_t(done) * 2, want) : 0;
        applyFades(out + size_t(done) * 2, n);
        m_inRound += n;
        done += n;
        const bool roundOver =
            (m_frames.length > 0 && m_inRound >= m_frames.length) || (n < want && voice.exhausted());
        if (!roundOver) {
            if (n < want)
                break; // the decoding thread fell behind: the rest is silence
            continue;
        }
        // A round that gave nothing at all would loop for ever.
        if (!m_frames.loop || m_inRound == 0) {
            m_ended = true;
            break;
        }
        if (m_prepared.load(std::memory_order_acquire) < round + 1) {
            // The next round is not made yet: silence until it is, or the
            // end if it cannot be.
            m_ended = m_reopenFailed.load(std::memory_order_acquire);
            break;
        }
        m_round.store(round + 1, std::memory_order_release);
        m_inRound = 0;
    }
    m_position.store(m_inRound, std::memory_order_relaxed);
    return done;
}

bool ShapedVoice::exhausted() const noexcept
{
    if (m_ended)
        return true;
    return !m_frames.loop && m_frames.length == 0 && current().exhausted();
}
