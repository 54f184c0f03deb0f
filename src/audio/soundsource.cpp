#include "soundsource.h"

#include "decoder.h"
#include "decodermodule.h"

#include <QFile>
#include <QFileInfo>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace {

// A full ring needs no attention for over a second; this is how often the
// feeding thread looks again when it has nothing to do but wait for room.
constexpr auto feedPollInterval = 10ms;

void lowerToIdlePriority()
{
#ifdef SCHED_IDLE
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}

// Reads past the decoder's next `frames` frames; false when it does not have
// that many.
bool skipFrames(Decoder &decoder, int64_t frames)
{
    constexpr int chunkFrames = 8192;
    std::vector<float> skipped(size_t(std::min<int64_t>(frames, chunkFrames)) * 2);
    for (int64_t left = frames; left > 0;) {
        const int want = int(std::min<int64_t>(left, chunkFrames));
        const int got = decoder.read(skipped.data(), want);
        if (got < want)
            return false;
        left -= got;
    }
    return true;
}

// The file decoded from its start, with its first `frames` frames dropped:
// exactly the samples that follow them, which seeking in a compressed file
// does not promise. nullptr when the file no longer has that many.
std::unique_ptr<Decoder> decoderAfter(const QString &path, int rate, int64_t frames)
{
    std::unique_ptr<Decoder> decoder = Decoder::open(path, rate, nullptr);
    if (!decoder || !skipFrames(*decoder, frames))
        return nullptr; // shorter than before: not the same sound any more
    return decoder;
}

// Fills samples (stereo) from the decoder as far as it goes, or until asked
// to stop; the frames it got.
int64_t readInto(Decoder &decoder, std::vector<float> &samples, const std::atomic<bool> &quit)
{
    const auto capacity = int64_t(samples.size() / 2);
    int64_t frames = 0;
    while (!quit && frames < capacity) {
        const int want = int(std::min<int64_t>(16384, capacity - frames));
        const int got = decoder.read(samples.data() + frames * 2, want);
        frames += got;
        if (got < want)
            break;
    }
    return frames;
}

QString startPastEndText()
{
    return QStringLiteral("the start point is past the end of the sound");
}

} // namespace

SoundSource::SoundSource(int outputRate, Limits limits)
    : m_outputRate(outputRate), m_limits(limits), m_cache(limits.cacheBytes)
{
    m_feeder = std::thread([this] { feedLoop(); });
    m_warmer = std::thread([this] { warmLoop(); });
}

SoundSource::~SoundSource()
{
    m_quit = true;
    reapOpeners(true);
    {
        std::lock_guard lock(m_feedMutex);
        m_feedWake.notify_all();
    }
    {
        std::lock_guard lock(m_warmMutex);
        m_warmWake.notify_all();
    }
    m_feeder.join();
    m_warmer.join();
}

std::shared_ptr<Voice> SoundSource::prepare(const QString &path, const VoiceShape &shape,
                                            QString *error)
{
    if (shape.isPlain())
        return prepareFrom(path, 0, error);
    const int64_t start = VoiceShape::framesOf(std::max<int64_t>(shape.startMs, 0), m_outputRate);
    std::shared_ptr<Voice> first = prepareFrom(path, start, error);
    if (!first)
        return nullptr;
    // The end point, or the file's end as far as it is known.
    const int64_t end =
        shape.endMs >= 0 ? VoiceShape::framesOf(shape.endMs, m_outputRate) : first->durationFrames();
    ShapedVoice::Frames frames;
    frames.length = end > start ? end - start : 0;
    frames.loop = shape.loop;
    frames.fadeIn = VoiceShape::framesOf(std::max(shape.fadeInMs, 0), m_outputRate);
    frames.fadeOut = VoiceShape::framesOf(std::max(shape.fadeOutMs, 0), m_outputRate);
    // Each further time round is made on the feeding thread, which lives as
    // long as this. A loop short enough is decoded once, the second time
    // round, and played from memory from then on, so that even a short loop
    // deep into a long file never waits for decoding; a longer one starts
    // each time as the first did (from memory when its head is kept).
    const bool loopFromMemory = frames.loop && frames.length > 0 &&
                                frames.length <= int64_t(m_limits.loopInMemorySeconds * m_outputRate);
    auto reopen = [this, path, start, length = frames.length, loopFromMemory,
                   kept = std::shared_ptr<const PcmBuffer>()]() mutable -> std::shared_ptr<Voice> {
        if (!loopFromMemory)
            return prepareFrom(path, start, nullptr);
        if (!kept) {
            std::unique_ptr<Decoder> decoder = decoderAfter(path, m_outputRate, start);
            if (!decoder)
                return nullptr;
            std::vector<float> samples(size_t(length) * 2);
            samples.resize(size_t(readInto(*decoder, samples, m_quit)) * 2);
            if (samples.empty())
                return nullptr;
            kept = PcmBuffer::fromStereo(std::move(samples), true);
        }
        return std::make_shared<BufferVoice>(kept);
    };
    auto voice = std::make_shared<ShapedVoice>(std::move(first), frames, std::move(reopen));
    voice->setDurationFrames(frames.length);
    return voice;
}

std::shared_ptr<Voice> SoundSource::prepareFrom(const QString &path, int64_t start, QString *error)
{
    const std::optional<SoundKey> key = SoundKey::ofFile(path, start);
    if (key) {
        if (auto pcm = m_cache.find(*key)) {
            // The file's length, from its first frame: a head alone does
            // not tell it, the file's claim does; what is kept whole from a
            // start point on ends where the file does.
            const int64_t frames = pcm->whole ? start + pcm->frames() : pcm->durationFrames;
            std::shared_ptr<Voice> voice;
            if (pcm->whole) {
                voice = std::make_shared<BufferVoice>(std::move(pcm));
            } else {
                auto openRest = [files = keptFiles(), key = *key, rate = m_outputRate](
                                    int64_t headFrames) -> std::unique_ptr<Decoder> {
                    // The folder keeps the rest after the head of the
                    // sound from its first frame only.
                    if (files && key.startFrame == 0) {
                        if (auto rest = files->openRest(key, rate, headFrames))
                            return rest;
                    }
                    return decoderAfter(key.path, rate, key.startFrame + headFrames);
                };
                voice = std::make_shared<HeadVoice>(std::move(pcm), std::move(openRest));
            }
            voice->setDurationFrames(frames);
            return voice;
        }
        // A short sound kept whole plays from any start point in it.
        if (start > 0) {
            if (auto whole = m_cache.find(key->fromFileStart()); whole && whole->whole) {
                if (start >= whole->frames()) {
                    if (error)
                        *error = startPastEndText();
                    return nullptr;
                }
                const int64_t frames = whole->durationFrames;
                auto voice = std::make_shared<BufferVoice>(std::move(whole), start);
                voice->setDurationFrames(frames);
                return voice;
            }
        }
    }

    std::unique_ptr<Decoder> decoder = Decoder::open(path, m_outputRate, error);
    if (!decoder)
        return nullptr;
    if (start > 0 && !skipFrames(*decoder, start)) {
        if (error)
            *error = startPastEndText();
        return nullptr;
    }
    const int64_t frames = claimedDurationFrames(decoder->durationSeconds(), m_outputRate);
    SoundCache *keepIn = keepsTrimmedHead(start) ? &m_cache : nullptr;
    auto voice = std::make_shared<StreamVoice>(std::move(decoder), key, keepIn, keepPolicy());
    voice->setDurationFrames(frames);
    if (!voice->prefill(int(m_limits.prefillSeconds * m_outputRate), error))
        return nullptr;
    return voice;
}

KeepPolicy SoundSource::keepPolicy() const
{
    const auto whole = int64_t(m_limits.wholeSeconds * m_outputRate);
    const int64_t head = std::min(whole, int64_t(m_limits.headSeconds * m_outputRate));
    return {whole, head, std::min(head, int64_t(m_limits.restHeadSeconds * m_outputRate))};
}

void SoundSource::prepareAsync(const QString &path, const VoiceShape &shape,
                               PreparedHandler done)
{
    reapOpeners(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, path, shape, done = std::move(done), finished] {
        Prepared result;
        result.voice = prepare(path, shape, &result.error);
        done(std::move(result));
        finished->store(true, std::memory_order_release);
    });
    std::lock_guard lock(m_openersMutex);
    m_openers.push_back({std::move(thread), std::move(finished)});
}

void SoundSource::reapOpeners(bool all)
{
    std::list<Opener> ending;
    {
        std::lock_guard lock(m_openersMutex);
        for (auto it = m_openers.begin(); it != m_openers.end();) {
            if (all || it->done->load(std::memory_order_acquire))
                ending.splice(ending.end(), m_openers, it++);
            else
                ++it;
        }
    }
    // Finished threads only return from here; joining them takes no time.
    for (Opener &opener : ending)
        opener.thread.join();
}

void SoundSource::startFeeding(const std::shared_ptr<Voice> &voice)
{
    auto stream = std::dynamic_pointer_cast<FedVoice>(voice);
    if (!stream || stream->decodingDone())
        return;
    std::lock_guard lock(m_feedMutex);
    m_feeds.push_back(stream);
    m_feedWake.notify_one();
}

void SoundSource::feedLoop()
{
    std::vector<std::shared_ptr<FedVoice>> active;
    while (!m_quit) {
        {
            std::lock_guard lock(m_feedMutex);
            // A voice nobody holds any more was replaced or stopped: its
            // decoding ends here.
            std::erase_if(m_feeds, [](const auto &weak) { return weak.expired(); });
            for (const auto &weak : m_feeds) {
                if (auto voice = weak.lock())
                    active.push_back(std::move(voice));
            }
        }
        bool progress = false;
        for (const auto &voice : active)
            progress |= voice->pump();
        const bool anyLeft = std::any_of(active.cbegin(), active.cend(),
                                         [](const auto &v) { return !v->decodingDone(); });
        active.clear(); // the last owner may be this thread: decoders are freed here

        std::unique_lock lock(m_feedMutex);
        std::erase_if(m_feeds, [](const auto &weak) {
            const auto voice = weak.lock();
            return !voice || voice->decodingDone();
        });
        if (m_quit)
            break;
        if (m_feeds.empty())
            m_feedWake.wait(lock, [this] { return m_quit || !m_feeds.empty(); });
        else if (!progress || !anyLeft)
            m_feedWake.wait_for(lock, feedPollInterval);
    }
}

void SoundSource::warm(const QStringList &paths, bool otherSoundsMayPlay,
                       const QList<TrimmedStart> &trimmedStarts)
{
    std::lock_guard lock(m_warmMutex);
    m_warmQueue.clear();
    for (const QString &path : paths)
        m_warmQueue.append({path, 0});
    // After the sounds from their start: a short one kept whole serves its
    // trimmed plays too.
    for (const TrimmedStart &trimmed : trimmedStarts) {
        const int64_t start = VoiceShape::framesOf(trimmed.startMs, m_outputRate);
        if (start > 0)
            m_warmQueue.append({trimmed.path, start});
    }
    m_warmedKeys.clear();
    m_otherSoundsMayPlay = otherSoundsMayPlay;
    m_newList = true;
    m_warmWake.notify_one();
}

std::shared_ptr<const KeptSoundFiles> SoundSource::keptFiles() const
{
    std::lock_guard lock(m_warmMutex);
    return m_keptFiles;
}

bool SoundSource::keepsSamplesOf(const QString &path) const
{
    const std::shared_ptr<const KeptSoundFiles> files = keptFiles();
    if (!files)
        return false;
    const std::optional<SoundKey> key = SoundKey::ofFile(path);
    return key && files->holdsSamplesOf(*key, m_outputRate);
}

void SoundSource::keepOnDisk(const QString &folder)
{
    std::lock_guard lock(m_warmMutex);
    m_keptFiles = folder.isEmpty() ? nullptr : std::make_shared<const KeptSoundFiles>(folder);
}

bool SoundSource::isWarmIdle() const
{
    std::lock_guard lock(m_warmMutex);
    return m_warmQueue.isEmpty() && !m_warmBusy;
}

void SoundSource::warmLoop()
{
    // Warming must never take time from the window or from playing sounds.
    // Whatever it decodes, the decoding module is loaded by a thread of
    // ordinary priority (see decodermodule::startLoader).
    decodermodule::startLoader();
    lowerToIdlePriority();
    while (true) {
        WarmItem item;
        std::shared_ptr<const KeptSoundFiles> files;
        {
            std::unique_lock lock(m_warmMutex);
            m_warmBusy = false;
            m_warmWake.wait(lock, [this] { return m_quit || !m_warmQueue.isEmpty(); });
            if (m_quit)
                return;
            if (std::exchange(m_newList, false)) {
                m_listNeedsDecoder = false;
                m_listRestBytes = 0;
            }
            item = m_warmQueue.takeFirst();
            m_warmBusy = true;
            files = m_keptFiles;
        }
        const std::optional<SoundKey> key = SoundKey::ofFile(item.path, item.startFrame);
        // A file that is not there needs no decoder: pressing it only says so.
        if (key && !(item.startFrame > 0 ? warmTrimmed(*key) : warmOne(*key, files.get())))
            m_listNeedsDecoder = true;
        std::unique_lock lock(m_warmMutex);
        if (key && item.startFrame == 0)
            m_warmedKeys.append(*key);
        if (m_warmQueue.isEmpty() && !m_quit) {
            // The list is done: what it no longer holds goes from the folder.
            const QList<SoundKey> keys = std::exchange(m_warmedKeys, {});
            const bool loadDecoder = m_listNeedsDecoder || m_otherSoundsMayPlay;
            lock.unlock();
            if (files)
                files->keepOnly(keys, m_outputRate);
            if (loadDecoder)
                decodermodule::preload();
        }
    }
}

bool SoundSource::warmOne(const SoundKey &key, const KeptSoundFiles *files)
{
    const KeepPolicy keep = keepPolicy();
    std::shared_ptr<const PcmBuffer> ready = m_cache.peek(key);
    const bool fromFolder = !ready && files;
    if (fromFolder)
        ready = files->load(key, m_outputRate, keep);
    if (ready) {
        const bool restKept =
            !ready->whole && files && files->hasRest(key, m_outputRate, ready->frames());
        // A short head is only any use with its rest: without it, the head
        // would run out before decoding the rest could start. Made anew.
        if (ready->whole || restKept || ready->frames() >= keep.headFrames) {
            if (fromFolder && m_cache.hasRoomFor(ready->bytes()))
                m_cache.insert(key, ready);
            if (ready->whole)
                return true;
            if (restKept) {
                m_listRestBytes += QFileInfo(files->restFileFor(key, m_outputRate)).size();
                return true;
            }
            return files && keepRest(key, *files, ready->frames(), ready->channels, nullptr, {});
        }
        if (!fromFolder)
            m_cache.remove(key);
    }

    std::unique_ptr<Decoder> decoder = Decoder::open(key.path, m_outputRate, nullptr);
    if (!decoder)
        return false;

    // Only as much as is kept is decoded: the whole of a short sound, one
    // frame past that tells a longer one, whose head alone is kept.
    std::vector<float> samples(size_t(keep.wholeFrames + 1) * 2);
    const int64_t frames = readInto(*decoder, samples, m_quit);
    // A file the decoder gave up on is damaged, not short: keeping what came
    // before the damage would play that as the whole sound, where a press
    // that decodes it says what is wrong.
    if (m_quit || frames == 0 || decoder->gaveUp())
        return false;
    samples.resize(size_t(frames) * 2);
    if (frames <= keep.wholeFrames)
        return keepReady(key, files, PcmBuffer::fromStereo(std::move(samples), true));
    if (keep.headFrames <= 0)
        return false;

    const int64_t durationFrames = claimedDurationFrames(decoder->durationSeconds(), m_outputRate);
    const auto headOf = [&](int64_t headFrames) {
        auto head = PcmBuffer::fromStereo(
            std::vector<float>(samples.begin(), samples.begin() + std::ptrdiff_t(headFrames) * 2),
            false);
        head->durationFrames = durationFrames;
        return head;
    };
    // The rest on disk first, from the end of a short head; a sound whose
    // rest is not kept gets the longer head, and is decoded as it plays.
    if (files && keep.restHeadFrames > 0) {
        std::shared_ptr<PcmBuffer> head = headOf(keep.restHeadFrames);
        // Warming only fills free room; it never pushes out what was played.
        if (!m_cache.hasRoomFor(head->bytes()))
            return false;
        std::vector<float> pastHead(samples.begin() + std::ptrdiff_t(keep.restHeadFrames) * 2,
                                    samples.end());
        if (keepRest(key, *files, keep.restHeadFrames, head->channels, std::move(decoder),
                     std::move(pastHead)))
            return keepReady(key, files, std::move(head));
    }
    keepReady(key, files, headOf(keep.headFrames));
    return false;
}

bool SoundSource::keepsTrimmedHead(int64_t startFrame) const
{
    return startFrame <= int64_t(m_limits.trimmedHeadStartSeconds * m_outputRate);
}

bool SoundSource::warmTrimmed(const SoundKey &key)
{
    if (!keepsTrimmedHead(key.startFrame))
        return false;
    const KeepPolicy keep = keepPolicy();
    if (const auto ready = m_cache.peek(key); ready && (ready->whole || ready->frames() >= keep.headFrames))
        return ready->whole;
    if (const auto whole = m_cache.peek(key.fromFileStart()); whole && whole->whole)
        return true;
    std::unique_ptr<Decoder> decoder = Decoder::open(key.path, m_outputRate, nullptr);
    if (!decoder || !skipFrames(*decoder, key.startFrame))
        return false;
    // As for a sound from its start: whole when short, else its head.
    std::vector<float> samples(size_t(keep.wholeFrames + 1) * 2);
    const int64_t frames = readInto(*decoder, samples, m_quit);
    if (m_quit || frames == 0 || decoder->gaveUp())
        return false;
    const bool whole = frames <= keep.wholeFrames;
    samples.resize(size_t(whole ? frames : std::min(frames, keep.headFrames)) * 2);
    auto pcm = PcmBuffer::fromStereo(std::move(samples), whole);
    if (!whole)
        pcm->durationFrames = claimedDurationFrames(decoder->durationSeconds(), m_outputRate);
    if (!m_cache.hasRoomFor(pcm->bytes()))
        return false;
    m_cache.insert(key, std::move(pcm));
    return whole;
}

bool SoundSource::keepReady(const SoundKey &key, const KeptSoundFiles *files,
                            std::shared_ptr<PcmBuffer> pcm)
{
    // Warming only fills free room; it never pushes out what was played.
    if (!m_cache.hasRoomFor(pcm->bytes()))
        return false;
    if (files)
        files->store(key, m_outputRate, *pcm);
    m_cache.insert(key, std::move(pcm));
    return true;
}

bool SoundSource::keepRest(const SoundKey &key, const KeptSoundFiles &files, int64_t headFrames,
                           int channels, std::unique_ptr<Decoder> decoder,
                           std::vector<float> decodedPastHead)
{
    const auto maxFrames = int64_t(m_limits.restSeconds * m_outputRate);
    // What is left of the list's room, in frames of this sound's channels
    // (a second try in two channels takes twice the room).
    const auto frameBytes = [&] { return int64_t(channels) * int64_t(sizeof(float)); };
    for (int attempt = 0; attempt < 2 && !m_quit; ++attempt) {
        if (!decoder) {
            decoder = decoderAfter(key.path, m_outputRate, headFrames);
            decodedPastHead.clear();
            if (!decoder)
                return false;
        }
        // A claim of the length is only a hint here: the writing stops at
        // the limit whatever the header says.
        const int64_t claimed = claimedDurationFrames(decoder->durationSeconds(), m_outputRate);
        const int64_t room = std::min(maxFrames, (m_limits.restBytesPerList - m_listRestBytes) /
                                                     frameBytes());
        if (room <= 0 || (claimed > 0 && claimed - headFrames > room))
            return false;
        size_t given = 0;
        Decoder &from = *decoder;
        const auto read = [&](float *out, int frames) {
            int n = 0;
            if (given < decodedPastHead.size()) {
                n = int(std::min<size_t>(size_t(frames), (decodedPastHead.size() - given) / 2));
                std::copy_n(decodedPastHead.data() + given, size_t(n) * 2, out);
                given += size_t(n) * 2;
            }
            if (n < frames)
                n += from.read(out + n * 2, frames - n);
            return n;
        };
        switch (files.storeRest(key, m_outputRate, headFrames, channels, read, room, m_quit)) {
        case KeptSoundFiles::RestOutcome::Stored:
            if (from.gaveUp()) {
                // Damaged past the head: played from the file, as before.
                QFile::remove(files.restFileFor(key, m_outputRate));
                return false;
            }
            m_listRestBytes += QFileInfo(files.restFileFor(key, m_outputRate)).size();
            return true;
        case KeptSoundFiles::RestOutcome::NotOneChannel:
            // The head was the same in both channels, the rest is not.
            channels = 2;
            decoder.reset();
            break;
        case KeptSoundFiles::RestOutcome::TooLong:
        case KeptSoundFiles::RestOutcome::Failed:
            return false;
        }
    }
    return false;
}
