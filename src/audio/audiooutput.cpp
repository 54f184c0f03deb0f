#include "audiooutput.h"

#include "soundsource.h"

#include <QSocketNotifier>

#include <SDL2/SDL.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Stands in the mailbox for "play nothing".
class StopMarker final : public Voice
{
public:
    int render(float *, int) noexcept override { return 0; }
    bool exhausted() const noexcept override { return true; }
};

Voice *stopMarker()
{
    static StopMarker marker;
    return &marker;
}

// A cut shorter than a few milliseconds clicks; a longer fade would let the
// old sound linger under the new one.
constexpr int fadeMilliseconds = 4;

} // namespace

// The audio subsystem and the open device, released in the right order.
struct AudioOutput::Device
{
    bool initialized = false;
    SDL_AudioDeviceID id = 0;

    ~Device()
    {
        if (id != 0)
            SDL_CloseAudioDevice(id);
        if (initialized)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
// chooses one); 0 when there is none.
SDL_AudioDeviceID openDevice(const AudioOutput::Request &request, SDL_AudioSpec *obtained,
                             SDL_AudioCallback callback, void *userdata)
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
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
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

void AudioOutput::open()
{
    if (m_openTried)
        return;
    m_openTried = true;

    // Qt handles the application's signals; SDL must not take over SIGINT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    auto device = std::make_unique<Device>();
    SDL_AudioSpec obtained{};
    QString problem;
    auto tryOpen = [&] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = QString::fromUtf8(SDL_GetError());
            return false;
        }
        device->initialized = true;
        device->id = openDevice(m_request, &obtained, &AudioOutput::callback, this);
        if (device->id != 0)
            return true;
        problem = QString::fromUtf8(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device->initialized = false;
        return false;
    };
    if (!tryOpen()) {
        // A machine without sound still runs the board: the dummy driver
        // keeps time like a device, so sounds start, end and clear their
        // marks as usual, only silently.
        m_fallbackReason = problem;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        tryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (device->id == 0)
        device.reset();

    if (device) {
        m_rate = obtained.freq;
        m_periodFrames = obtained.samples;
        m_driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    } else {
        m_rate = m_request.rate;
        m_periodFrames = m_request.periodFrames;
    }
    m_fadeFrames = std::max(1, m_rate * fadeMilliseconds / 1000);
    m_scratch.resize(size_t(std::max(m_periodFrames, 256)) * 2);
    m_sounds = std::make_unique<SoundSource>(m_rate);

    m_device = std::move(device);
    if (m_device)
        SDL_PauseAudioDevice(m_device->id, 0);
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
    if (Voice *incoming = m_mailbox.exchange(nullptr, std::memory_order_acq_rel)) {
        if (m_fading)
            retire(m_fading, false);
        m_fading = m_current;
        m_fadeLeft = m_fading ? m_fadeFrames : 0;
        m_current = incoming == stopMarker() ? nullptr : incoming;
    }

    std::fill(out, out + size_t(frames) * 2, 0.0f);
    float *scratch = m_scratch.data();

    if (m_fading) {
        const int n = m_fading->render(scratch, std::min(frames, m_fadeLeft));
        const float voiceGain = m_fading->gain();
        for (int i = 0; i < n; ++i) {
            const float gain = voiceGain * float(m_fadeLeft - i) / float(m_fadeFrames);
            out[2 * i] += scratch[2 * i] * gain;
            out[2 * i + 1] += scratch[2 * i + 1] * gain;
        }
        m_fadeLeft -= std::min(frames, m_fadeLeft);
        if (m_fadeLeft <= 0 || m_fading->exhausted()) {
            retire(m_fading, false);
            m_fading = nullptr;
        }
    }

    if (m_current) {
        const int n = m_current->render(scratch, frames);
        if (n > 0)
            m_current->noteFirstFrame();
        const float gain = m_current->gain();
        if (gain == 1.0f) {
            for (int i = 0; i < n * 2; ++i)
                out[i] += scratch[i];
        } else {
            for (int i = 0; i < n * 2; ++i)
                out[i] += scratch[i] * gain;
        }
        if (m_current->exhausted()) {
            retire(m_current, true);
            m_current = nullptr;
        }
    }
}

void AudioOutput::retire(Voice *voice, bool finished) noexcept
{
    // The ring is far larger than the number of voices alive at once; were it
    // ever full, the voice would only stay allocated, never be freed early.
    m_retired.push(Retired{voice, finished});
    m_wakePending = true;
}

void AudioOutput::start(std::shared_ptr<Voice> voice)
{
    if (!voice)
        return;
    open();
    collectRetired();
    Voice *raw = voice.get();
    m_owned.push_back(std::move(voice));
    m_playing = raw;
    if (!m_device) {
        // Nothing to play on: the sound is over as soon as it began.
        m_finishedSerials.push_back(raw->serial());
        release(raw);
        m_playing = nullptr;
        QMetaObject::invokeMethod(this, &AudioOutput::onWake, Qt::QueuedConnection);
        return;
    }
    post(raw);
    m_sounds->startFeeding(m_owned.back());
}

quint64 AudioOutput::prepare(const QString &path)
{
    const quint64 ticket = ++m_lastTicket;
    sounds().prepareAsync(path, [this, ticket](SoundSource::Prepared result) {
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

void AudioOutput::stop(const Voice *voice)
{
    if (!voice || voice != m_playing)
        return;
    m_playing = nullptr;
    post(stopMarker());
}

void AudioOutput::post(Voice *voice)
{
    Voice *unseen = m_mailbox.exchange(voice, std::memory_order_acq_rel);
    // A voice still in the mailbox never reached the callback: free to go.
    if (unseen && unseen != stopMarker())
        release(unseen);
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
        if (retired.finished) {
            m_finishedSerials.push_back(retired.voice->serial());
            if (retired.voice == m_playing)
                m_playing = nullptr;
        }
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
