#pragma once

#include "spscring.h"
#include "voice.h"

#include <QObject>
#include <QString>

#include <SDL2/SDL_audio.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CallTap;
class QSocketNotifier;
class SoundSource;

// The one output device of the process: opened once, kept running, mixing
// whichever voices are playing (silence when none). It opens when it is made,
// or, when asked to wait, on open() or the first sound, whichever comes first
// (the board opens it once its window is on screen). A new voice takes over at
// the device's next period. Started to replace, it fades out every other voice
// within 4 ms so the cut does not click; started on top, it joins them, up to
// maxVoices at once, the oldest fading out to make room.
//
// The mix: the voices' samples (each at its own gain) are summed, scaled by
// the master volume, then passed through a soft limiter. One voice alone at
// gain 1 and full volume reaches the device bit for bit.
//
// Threads: start() and stop() run on the main thread, the device callback on
// SDL's audio thread. They meet only through lock-free hand-offs:
// - a ring of commands (replace, add on top, stop one, stop all) carries what
//   the main thread asks to the callback, which holds its voices in a fixed
//   array of slots;
// - a ring of retired voices carries every voice the callback is done with
//   back to the main thread, which owns them and frees them there; whether it
//   played to its end rides along;
// - the master volume and each voice's position are atomics.
// The callback then wakes the main thread through an eventfd watched by a
// socket notifier: a write to an eventfd neither blocks nor allocates, and the
// end of a sound reaches the main thread's event loop at once, without polling.
class AudioOutput : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        int rate = 48000;
        int periodFrames = 256;
        bool openLater = false; // leave the device to open() or the first sound
    };

    explicit AudioOutput(QObject *parent = nullptr) : AudioOutput(Request{}, parent) {}
    explicit AudioOutput(Request request, QObject *parent = nullptr);
    ~AudioOutput() override;

    // Main thread. Opens the device unless that has been done; a machine
    // without sound gets SDL's dummy driver, which keeps time like a device.
    void open();

    // What the device actually gave (0 and empty before open()).
    int rate() const { return m_rate; }
    int periodFrames() const { return m_periodFrames; }
    QString driverName() const { return m_driver; }
    // Why the real device could not be opened, when the dummy driver stands
    // in for it; empty otherwise.
    QString fallbackReason() const { return m_fallbackReason; }
    bool isOpen() const;

    // Main thread. Closes the device and opens it again at the same rate,
    // playing on where it was: for an audio server that went away and came
    // back, whose old stream is dead. Does nothing before open().
    void reopen();
    // Whether the device has stopped taking samples (its server went away).
    bool isLost() const;

    // Any thread. Where the callback copies each finished period for the
    // call side; null for nowhere. The tap must outlive the output or be
    // taken away first.
    void setCallTap(CallTap *tap) { m_callTap.store(tap, std::memory_order_release); }

    // Main thread. Opens the device first if need be: decoded sounds are made
    // at the rate it gives.
    SoundSource &sounds();
    // Where the sounds keep what warm-up decodes (SoundSource::keepOnDisk).
    // Taken now, applied when the sounds come with the device: asking does
    // not open it.
    void keepSoundsOnDisk(const QString &folder);
    // Any thread: whether the samples of the file at path are kept on disk;
    // false until the output is open.
    [[nodiscard]] bool keepsSamplesOf(const QString &path) const;

    // Main thread; returns at once. Opens the file and decodes its first
    // audio on a thread of its own; prepared() brings the voice (or the
    // reason there is none) back to the main thread under the ticket
    // returned here.
    quint64 prepare(const QString &path, const VoiceShape &shape = {});

    // How many voices sound at once; a further one stops the oldest.
    static constexpr int maxVoices = 8;

    enum class Start {
        Replace, // every voice that plays fades out (but a user-only one)
        OnTop, // the voice joins those that play
    };

    // Main thread. Starts this voice (opening the device first if need be).
    void start(std::shared_ptr<Voice> voice, Start how = Start::Replace);
    // Main thread. Silences the voice if it plays; the others go on.
    void stop(const Voice *voice);
    // Main thread. Silences every voice.
    void stopAll();
    // Main thread. Whether this voice is playing, or about to.
    bool isPlaying(const Voice *voice) const;
    // Main thread. The voices playing or about to, oldest first.
    const std::vector<Voice *> &playing() const { return m_playing; }

    // Any thread. Paused, the device is given silence and every voice holds
    // where it is (after a fade as short as a cut's); resumed, they go on
    // from there, fading back in as briefly. A voice stopped while paused
    // goes without a sound. A user-only voice (a preview) is not paused.
    void setPaused(bool paused) { m_pauseTarget.store(paused, std::memory_order_relaxed); }
    bool isPaused() const { return m_pauseTarget.load(std::memory_order_relaxed); }

    // The master volume as a linear gain applied to the sum of the voices
    // (1 = unchanged, 0 = silence). Any thread; the mixer moves to it in a
    // short linear ramp so that a change never clicks.
    void setMasterGain(float gain);
    // The gain of a volume slider's position (0-100 %), on a perceptual
    // curve: the cube of the fraction, so that equal steps of the slider
    // sound like roughly equal steps of loudness (about -18 dB at half way,
    // -60 dB at 10 %), with 100 % exactly 1 and 0 % exactly 0.
    static float gainOfVolume(double percent);

    // The limiter's curve, applied to each sample of a mix of several voices
    // (or of a voice raised above gain 1): the identity up to
    // limiterThreshold, then a smooth bend that never passes 1.
    static constexpr float limiterThreshold = 0.75f;
    static float limit(float sample) noexcept;

signals:
    // A voice played to its end (not stopped, not replaced).
    void voiceFinished(quint64 serial);
    // A file asked for with prepare() is ready to play, or cannot be played.
    void prepared(quint64 ticket, const std::shared_ptr<Voice> &voice, const QString &error);
    // No device could be opened and sounds now play silently on the dummy
    // driver. Emitted by open(); an output that opens as it is made has
    // already emitted it, so read fallbackReason() then.
    void fellBackToSilence(const QString &reason);

private:
    struct Retired
    {
        Voice *voice = nullptr;
        bool finished = false;
    };
    struct Command
    {
        enum class Op : quint8 { Replace, OnTop, Stop, StopAll };
        Op op = Op::StopAll;
        Voice *voice = nullptr;
    };
    // A voice in the callback's hands: playing, or fading out (fadeLeft > 0).
    struct Slot
    {
        Voice *voice = nullptr;
        int fadeLeft = 0;
        quint64 order = 0; // when it started, to find the oldest
        bool sounded = false; // has handed samples to the device
    };
    // Room for every playing voice plus as many fading out.
    static constexpr int slotCount = 2 * maxVoices;
    struct Device;
    struct WakeFd;

    static void SDLCALL callback(void *self, Uint8 *stream, int bytes);
    std::unique_ptr<Device> openDevice(const Request &request, bool keepRate,
                                       SDL_AudioSpec *obtained, QString *problem);
    void render(float *out, int frames) noexcept;
    void takeCommands() noexcept;
    void addVoice(Voice *voice) noexcept;
    void fadeOut(Slot &slot) noexcept;
    void fadeOutAll() noexcept;
    void applyMasterGain(float *out, int frames) noexcept;
    void mixVoices(float *out, float *userOnly, int frames, int &sounding, bool &raised,
                   bool boardHeld) noexcept;
    void applyPauseRamp(float *out, int frames) noexcept;
    void retire(Voice *voice, bool finished) noexcept;
    void post(Command command);
    void release(Voice *voice);
    void collectRetired();
    void onWake();

    const Request m_request;
    bool m_openTried = false;
    quint64 m_lastTicket = 0;
    int m_rate = 0;
    int m_periodFrames = 0;
    int m_fadeFrames = 0;
    QString m_driver;
    QString m_fallbackReason;

    std::unique_ptr<SoundSource> m_sounds;
    QString m_keptSoundsFolder;
    // m_sounds once it is made and told where to keep sounds, for other threads.
    std::atomic<const SoundSource *> m_openSounds{nullptr};

    // Main thread only.
    std::vector<std::shared_ptr<Voice>> m_owned; // every voice the callback may touch
    std::vector<Voice *> m_playing; // oldest first
    std::vector<quint64> m_finishedSerials;
    std::unique_ptr<WakeFd> m_wake;
    std::unique_ptr<QSocketNotifier> m_wakeNotifier;

    // Between the threads.
    SpscRing<Command> m_commands{1024};
    std::atomic<CallTap *> m_callTap{nullptr};
    SpscRing<Retired> m_retired{1024};
    std::atomic<float> m_masterTarget{1.0f};
    std::atomic<bool> m_pauseTarget{false};

    // Audio thread only (sized before the device starts).
    std::array<Slot, slotCount> m_slots{};
    quint64 m_nextOrder = 0;
    float m_master = 1.0f; // the master gain reached so far
    float m_rampTarget = 1.0f;
    float m_rampStep = 0.0f;
    int m_rampLeft = 0;
    int m_rampFrames = 1;
    bool m_wakePending = false;
    std::vector<float> m_scratch;
    std::vector<float> m_userOnlyMix; // the voices the call does not hear
    float m_pauseLevel = 1.0f; // 1 playing, 0 paused, between while fading

    // Declared last: closed first, so the callback has stopped before
    // anything it uses goes away.
    std::unique_ptr<Device> m_device;
};
