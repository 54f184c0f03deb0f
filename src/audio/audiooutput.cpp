#include "audiooutput.h"

#include "calltap.h"
#include "pulseprobe.h"
#include "sdlfunctions.h"
#include "soundsource.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// A cut shorter than a few milliseconds clicks; a longer fade would let the
// old sound linger under the new one.
constexpr int fadeMilliseconds = 4;
// A volume change spread over this long neither clicks nor zips (a step per
// period would), and still follows a slider without a felt lag.
constexpr int volumeRampMilliseconds = 15;

// SDL, opened by openDevice() before anything here needs it.
const SdlFunctions &sdl()
{
    return *sdlFunctions();
}

} // namespace

// The audio subsystem and the open device, released in the right order.
struct AudioOutput::Device
{
    bool initialized = false;
    SDL_AudioDeviceID id = 0;

    ~Device()
    {
        if (id != 0)
            sdl().SDL_CloseAudioDevice(id);
        if (initialized)
            sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

struct AudioOutput::WakeFd
{
    int fd = -1;

    WakeFd() : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WakeFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    WakeFd(const WakeFd &) = delete;
    WakeFd &operator=(const WakeFd &) = delete;
};

namespace {

// Opens the default device of whatever driver SDL picks (SDL_AUDIODRIVER
// chooses one); 0 when there is none. keepRate: the rate asked for or none
// (SDL converts), for a device opened again under sounds already decoded.
SDL_AudioDeviceID openSdlDevice(const AudioOutput::Request &request, bool keepRate,
                                SDL_AudioSpec *obtained, SDL_AudioCallback callback,
                                void *userdata)
{
    SDL_AudioSpec wanted{};
    wanted.freq = request.rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = Uint16(request.periodFrames);
    wanted.callback = callback;
    wanted.userdata = userdata;
    // SDL converts format and channel count for us if the device differs;
    // a different rate or period is taken as offered, since converting those
    // would add delay.
    return sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained,
                                     (keepRate ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) |
                                         SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

} // namespace

AudioOutput::AudioOutput(Request request, QObject *parent)
    : QObject(parent), m_request(request), m_wake(std::make_unique<WakeFd>())
{
    if (m_wake->fd >= 0) {
        m_wakeNotifier = std::make_unique<QSocketNotifier>(m_wake->fd, QSocketNotifier::Read);
        connect(m_wakeNotifier.get(), &QSocketNotifier::activated, this, &AudioOutput::onWake);
    }
    if (!m_request.openLater)
        open();
}

std::unique_ptr<AudioOutput::Device> AudioOutput::openDevice(const Request &request,
                                                             bool keepRate,
                                                             SDL_AudioSpec *obtained,
                                                             QString *problem)
{
    if (!sdlFunctions(problem)) {
        m_fallbackReason = *problem;
        return nullptr;
    }
    // Qt handles the application's signals; SDL must not take over SIGINT.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name the audio server lists our stream by, and by which the
    // server control finds it to move it to the chosen device.
    sdl().SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vornelle");
    sdl().SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Vornelle");

    auto device = std::make_unique<Device>();
    auto tryOpen = [&] {
        if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *problem = QString::fromUtf8(sdl().SDL_GetError());
            return false;
        }
        device->initialized = true;
        device->id = openSdlDevice(request, keepRate, obtained, &AudioOutput::callback, this);
        if (device->id != 0)
            return true;
        *problem = QString::fromUtf8(sdl().SDL_GetError());
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device->initialized = false;
        return false;
    };
    // SDL's PulseAudio driver crashes on a server without a default device:
    // such a server is never handed to it.
    const QString noDevice =
        pulseprobe::sdlMayUsePulse() ? pulseprobe::missingPlaybackDevice() : QString();
    if (!noDevice.isEmpty())
        *problem = noDevice;
    if (!noDevice.isEmpty() || !tryOpen()) {
        // A machine without sound still runs the board: the dummy driver
        // keeps time like a device, so sounds start, end and clear their
        // marks as usual, only silently.
        m_fallbackReason = *problem;
        sdl().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        tryOpen();
        sdl().SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (device->id == 0)
        device.reset();
    return device;
}

void AudioOutput::open()
{
    if (m_openTried)
        return;
    m_openTried = true;

    SDL_AudioSpec obtained{};
    QString problem;
    auto device = openDevice(m_request, false, &obtained, &problem);

    if (device) {
        m_rate = obtained.freq;
        m_periodFrames = obtained.samples;
        m_driver = QString::fromUtf8(sdl().SDL_GetCurrentAudioDriver());
    } else {
        m_rate = m_request.rate;
        m_periodFrames = m_request.periodFrames;
    }
    m_fadeFrames = std::max(1, m_rate * fadeMilliseconds / 1000);
    m_rampFrames = std::max(1, m_rate * volumeRampMilliseconds / 1000);
    // The first sound starts at the volume already chosen, without a ramp.
    m_master = m_rampTarget = m_masterTarget.load(std::memory_order_relaxed);
    m_scratch.resize(size_t(std::max(m_periodFrames, 256)) * 2);
    m_userOnlyMix.resize(m_scratch.size());
    m_sounds = std::make_unique<SoundSource>(m_rate);
    if (!m_keptSoundsFolder.isEmpty())
        m_sounds->keepOnDisk(m_keptSoundsFolder);
    m_openSounds.store(m_sounds.get(), std::memory_order_release);

    m_device = std::move(device);
    if (m_device)
        sdl().SDL_PauseAudioDevice(m_device->id, 0);
    if (!m_fallbackReason.isEmpty())
        emit fellBackToSilence(m_fallbackReason);
}

bool AudioOutput::isLost() const
{
    return m_device && sdl().SDL_GetAudioDeviceStatus(m_device->id) == SDL_AUDIO_STOPPED;
}

void AudioOutput::reopen()
{
    if (!m_openTried)
        return;
    // Closing joins the audio thread: until the new device starts, nothing
    // else touches the voices, and the new callback goes on where the old
    // one stopped.
    m_device.reset();
    Request request = m_request;
    request.rate = m_rate;
    request.periodFrames = m_periodFrames;
    m_fallbackReason.clear();
    SDL_AudioSpec obtained{};
    QString problem;
    m_device = openDevice(request, true, &obtained, &problem);
    if (m_device) {
        m_periodFrames = obtained.samples;
        m_driver = QString::fromUtf8(sdl().SDL_GetCurrentAudioDriver());
        sdl().SDL_PauseAudioDevice(m_device->id, 0);
    }
    if (!m_fallbackReason.isEmpty())
        emit fellBackToSilence(m_fallbackReason);
}

AudioOutput::~AudioOutput()
{
    // Stop the callback before the voices it points to are released.
    m_device.reset();
}

bool AudioOutput::isOpen() const
{
    return m_device != nullptr;
}

SoundSource &AudioOutput::sounds()
{
    open();
    return *m_sounds;
}

void AudioOutput::keepSoundsOnDisk(const QString &folder)
{
    m_keptSoundsFolder = folder;
    if (m_sounds)
        m_sounds->keepOnDisk(folder);
}

bool AudioOutput::keepsSamplesOf(const QString &path) const
{
    const SoundSource *sounds = m_openSounds.load(std::memory_order_acquire);
    return sounds && sounds->keepsSamplesOf(path);
}

void SDLCALL AudioOutput::callback(void *self, Uint8 *stream, int bytes)
{
    auto *output = static_cast<AudioOutput *>(self);
    auto *out = reinterpret_cast<float *>(stream);
    int frames = bytes / int(sizeof(float) * 2);
    const int chunk = int(output->m_scratch.size() / 2);
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        output->render(out, n);
        out += n * 2;
        frames -= n;
    }
    if (output->m_wakePending) {
        output->m_wakePending = false;
        const uint64_t one = 1;
        // Cannot block (EFD_NONBLOCK); a full counter means a wake is pending anyway.
        [[maybe_unused]] const ssize_t written = ::write(output->m_wake->fd, &one, sizeof one);
    }
}

void AudioOutput::render(float *out, int frames) noexcept
{
    takeCommands();

    std::fill(out, out + size_t(frames) * 2, 0.0f);
    float *scratch = m_scratch.data();
    float *userOnly = m_userOnlyMix.data();
    std::fill(userOnly, userOnly + size_t(frames) * 2, 0.0f);
    int sounding = 0;
    bool raised = false;

    // Paused, the board's voices are held where they are (after a short
    // fade); a preview goes on.
    const bool paused = m_pauseTarget.load(std::memory_order_relaxed);
    const bool held = paused && m_pauseLevel <= 0.0f;
    mixVoices(out, userOnly, frames, sounding, raised, held);
    if (!held && (paused || m_pauseLevel < 1.0f)) {
        applyPauseRamp(out, frames);
        m_pauseLevel = paused ? std::max(0.0f, m_pauseLevel - float(frames) / m_fadeFrames)
                              : std::min(1.0f, m_pauseLevel + float(frames) / m_fadeFrames);
    }

    // The call hears the sounds at its own volume, whatever the user's
    // master volume is: it takes the sum before that, limited the same way.
    // The voices are done with the scratch buffer by now.
    CallTap *tap = m_callTap.load(std::memory_order_acquire);
    if (tap)
        tap->notePeriod(frames);
    if (tap && tap->isOn()) {
        std::copy(out, out + size_t(frames) * 2, scratch);
        if (sounding > 1 || raised) {
            for (int i = 0; i < frames * 2; ++i)
                scratch[i] = limit(scratch[i]);
        }
        tap->write(scratch, frames);
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] += userOnly[i];

    applyMasterGain(out, frames);

    // Only a sum (or a raised voice) can pass full scale: one sound alone
    // is left exactly as it was made.
    if (sounding > 1 || raised) {
        for (int i = 0; i < frames * 2; ++i)
            out[i] = limit(out[i]);
    }
}

void AudioOutput::mixVoices(float *out, float *userOnly, int frames, int &sounding, bool &raised,
                            bool boardHeld) noexcept
{
    float *scratch = m_scratch.data();
    for (Slot &slot : m_slots) {
        Voice *voice = slot.voice;
        if (!voice)
            continue;
        if (boardHeld && !voice->userOnly()) {
            // Held where it is; stopped meanwhile, it goes unheard.
            if (slot.fadeLeft > 0) {
                retire(voice, false);
                slot = Slot{};
            }
            continue;
        }
        float *mix = voice->userOnly() ? userOnly : out;
        const float voiceGain = voice->gain();
        raised |= voiceGain > 1.0f;
        if (slot.fadeLeft > 0) {
            const int n = voice->render(scratch, std::min(frames, slot.fadeLeft));
            for (int i = 0; i < n; ++i) {
                const float gain = voiceGain * float(slot.fadeLeft - i) / float(m_fadeFrames);
                mix[2 * i] += scratch[2 * i] * gain;
                mix[2 * i + 1] += scratch[2 * i + 1] * gain;
            }
            sounding += n > 0 ? 1 : 0;
            slot.fadeLeft -= std::min(frames, slot.fadeLeft);
            if (slot.fadeLeft <= 0 || voice->exhausted()) {
                retire(voice, false);
                slot = Slot{};
            }
            continue;
        }

        const int n = voice->render(scratch, frames);
        if (n > 0) {
            voice->noteFirstFrame();
            voice->countPlayed(n);
            slot.sounded = true;
            ++sounding;
        }
        // Gain 1 adds the samples themselves: a sound alone stays bit-exact.
        if (voiceGain == 1.0f) {
            for (int i = 0; i < n * 2; ++i)
                mix[i] += scratch[i];
        } else {
            for (int i = 0; i < n * 2; ++i)
                mix[i] += scratch[i] * voiceGain;
        }
        if (voice->exhausted()) {
            retire(voice, true);
            slot = Slot{};
        }
    }
}

void AudioOutput::applyPauseRamp(float *out, int frames) noexcept
{
    const bool paused = m_pauseTarget.load(std::memory_order_relaxed);
    const float step = (paused ? -1.0f : 1.0f) / float(m_fadeFrames);
    for (int i = 0; i < frames; ++i) {
        const float gain = std::clamp(m_pauseLevel + step * float(i + 1), 0.0f, 1.0f);
        out[2 * i] *= gain;
        out[2 * i + 1] *= gain;
    }
}

float AudioOutput::limit(float sample) noexcept
{
    const float magnitude = std::abs(sample);
    if (magnitude <= limiterThreshold)
        return sample;
    // Above the threshold the curve bends along tanh, which meets the
    // straight line with the same slope (no corner to hear) and approaches
    // full scale without ever reaching it: loud sums are squeezed, not cut.
    constexpr float headroom = 1.0f - limiterThreshold;
    const float bent =
        limiterThreshold + headroom * std::tanh((magnitude - limiterThreshold) / headroom);
    return std::copysign(bent, sample);
}

void AudioOutput::applyMasterGain(float *out, int frames) noexcept
{
    const float target = m_masterTarget.load(std::memory_order_relaxed);
    if (target != m_rampTarget) {
        m_rampTarget = target;
        m_rampLeft = m_rampFrames;
        m_rampStep = (target - m_master) / float(m_rampFrames);
    }
    int i = 0;
    for (; i < frames && m_rampLeft > 0; ++i) {
        --m_rampLeft;
        m_master = m_rampLeft == 0 ? m_rampTarget : m_master + m_rampStep;
        out[2 * i] *= m_master;
        out[2 * i + 1] *= m_master;
    }
    if (i == frames || m_master == 1.0f)
        return; // full volume leaves the samples untouched
    if (m_master == 0.0f) {
        std::fill(out + 2 * i, out + size_t(frames) * 2, 0.0f);
        return;
    }
    for (int k = 2 * i; k < frames * 2; ++k)
        out[k] *= m_master;
}

void AudioOutput::takeCommands() noexcept
{
    Command command;
    while (m_commands.pop(command)) {
        switch (command.op) {
        case Command::Op::Replace:
            // A preview is the user's own, not one of the sounds replaced.
            for (Slot &slot : m_slots) {
                if (slot.voice && !slot.voice->userOnly())
                    fadeOut(slot);
            }
            addVoice(command.voice);
            break;
        case Command::Op::OnTop:
            addVoice(command.voice);
            break;
        case Command::Op::Stop:
            for (Slot &slot : m_slots) {
                if (slot.voice == command.voice && slot.fadeLeft == 0)
                    fadeOut(slot);
            }
            break;
        case Command::Op::StopAll:
            fadeOutAll();
            break;
        }
    }
}

void AudioOutput::fadeOut(Slot &slot) noexcept
{
    if (!slot.voice || slot.fadeLeft > 0)
        return;
    if (!slot.sounded) {
        // Never heard: nothing to fade from.
        retire(slot.voice, false);
        slot = Slot{};
        return;
    }
    slot.fadeLeft = m_fadeFrames;
}

void AudioOutput::fadeOutAll() noexcept
{
    for (Slot &slot : m_slots)
        fadeOut(slot);
}

void AudioOutput::addVoice(Voice *voice) noexcept
{
    // The main thread already stops the oldest when a voice too many
    // starts; this only holds the limit should the two views ever differ.
    Slot *oldest = nullptr;
    int playing = 0;
    for (Slot &slot : m_slots) {
        if (slot.voice && slot.fadeLeft == 0) {
            ++playing;
            if (!oldest || slot.order < oldest->order)
                oldest = &slot;
        }
    }
    if (playing >= maxVoices && oldest)
        fadeOut(*oldest);

    Slot *free = nullptr;
    Slot *shortestFade = nullptr;
    for (Slot &slot : m_slots) {
        if (!slot.voice) {
            free = &slot;
            break;
        }
        if (slot.fadeLeft > 0 && (!shortestFade || slot.fadeLeft < shortestFade->fadeLeft))
            shortestFade = &slot;
    }
    if (!free && shortestFade) {
        // Every slot busy with fades: the one nearest its end is cut.
        retire(shortestFade->voice, false);
        *shortestFade = Slot{};
        free = shortestFade;
    }
    if (!free) {
        retire(voice, false);
        return;
    }
    *free = Slot{voice, 0, ++m_nextOrder, false};
}

void AudioOutput::retire(Voice *voice, bool finished) noexcept
{
    // The ring is far larger than the number of voices alive at once; were it
    // ever full, the voice would only stay allocated, never be freed early.
    m_retired.push(Retired{voice, finished});
    m_wakePending = true;
}

void AudioOutput::start(std::shared_ptr<Voice> voice, Start how)
{
    if (!voice)
        return;
    open();
    collectRetired();
    Voice *raw = voice.get();
    m_owned.push_back(std::move(voice));
    if (!m_device) {
        // Nothing to play on: the sound is over as soon as it began.
        if (how == Start::Replace)
            m_playing.clear();
        m_finishedSerials.push_back(raw->serial());
        release(raw);
        QMetaObject::invokeMethod(this, &AudioOutput::onWake, Qt::QueuedConnection);
        return;
    }
    if (how == Start::Replace) {
        std::erase_if(m_playing, [](const Voice *v) { return !v->userOnly(); });
    } else if (int(m_playing.size()) >= maxVoices) {
        const Voice *oldest = m_playing.front();
        m_playing.erase(m_playing.begin());
        post({Command::Op::Stop, const_cast<Voice *>(oldest)});
    }
    m_playing.push_back(raw);
    post({how == Start::Replace ? Command::Op::Replace : Command::Op::OnTop, raw});
    m_sounds->startFeeding(m_owned.back());
}

quint64 AudioOutput::prepare(const QString &path, const VoiceShape &shape)
{
    const quint64 ticket = ++m_lastTicket;
    sounds().prepareAsync(path, shape, [this, ticket](SoundSource::Prepared result) {
        // Runs on the opening thread: the answer travels to the main thread
        // as an event. Posted to the output, which outlives every opening
        // thread (its source joins them before it goes).
        QMetaObject::invokeMethod(
            this,
            [this, ticket, result = std::move(result)] {
                emit prepared(ticket, result.voice, result.error);
            },
            Qt::QueuedConnection);
    });
    return ticket;
}

bool AudioOutput::isPlaying(const Voice *voice) const
{
    return voice && std::find(m_playing.begin(), m_playing.end(), voice) != m_playing.end();
}

void AudioOutput::stop(const Voice *voice)
{
    const auto it = std::find(m_playing.begin(), m_playing.end(), voice);
    if (!voice || it == m_playing.end())
        return;
    m_playing.erase(it);
    post({Command::Op::Stop, const_cast<Voice *>(voice)});
}

void AudioOutput::stopAll()
{
    if (m_playing.empty())
        return;
    m_playing.clear();
    post({Command::Op::StopAll, nullptr});
}

void AudioOutput::setMasterGain(float gain)
{
    m_masterTarget.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
}

float AudioOutput::gainOfVolume(double percent)
{
    if (!(percent > 0.0)) // NaN too
        return 0.0f;
    if (percent >= 100.0)
        return 1.0f;
    const double fraction = percent / 100.0;
    return float(fraction * fraction * fraction);
}

void AudioOutput::post(Command command)
{
    if (m_commands.push(command))
        return;
    // The callback has not run for a thousand commands: the device is
    // stuck, nothing is heard anyway. A voice that never got there is
    // dropped rather than kept waiting; a stop has nothing to silence.
    if (command.op == Command::Op::Replace || command.op == Command::Op::OnTop) {
        const auto it = std::find(m_playing.begin(), m_playing.end(), command.voice);
        if (it != m_playing.end())
            m_playing.erase(it);
        release(command.voice);
    }
}

void AudioOutput::release(Voice *voice)
{
    const auto owned = std::find_if(m_owned.begin(), m_owned.end(),
                                    [voice](const auto &v) { return v.get() == voice; });
    if (owned != m_owned.end())
        m_owned.erase(owned);
}

void AudioOutput::collectRetired()
{
    Retired retired;
    while (m_retired.pop(retired)) {
        if (retired.finished)
            m_finishedSerials.push_back(retired.voice->serial());
        // Whatever the reason, a voice the callback let go plays no more
        // (and its address may soon belong to another).
        const auto it = std::find(m_playing.begin(), m_playing.end(), retired.voice);
        if (it != m_playing.end())
            m_playing.erase(it);
        release(retired.voice);
    }
}

void AudioOutput::onWake()
{
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(m_wake->fd, &count, sizeof count);
    collectRetired();
    // Announced only from the event loop, never from inside start(): a
    // listener may start or stop sounds itself.
    const std::vector<quint64> finished = std::exchange(m_finishedSerials, {});
    for (const quint64 serial : finished)
        emit voiceFinished(serial);
}
