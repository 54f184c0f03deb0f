#pragma once

#include "spscring.h"
#include "voice.h"

#include <QObject>
#include <QString>

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <memory>
#include <vector>

class QSocketNotifier;
class SoundSource;

// The one output device of the process: opened once, kept running, playing
// whichever voice is current (silence when none). It opens when it is made,
// or, when asked to wait, on open() or the first sound, whichever comes first
// (the board opens it once its window is on screen). A new voice takes over at
// the device's next period; the one it replaces fades out within 4 ms so the
// cut does not click.
//
// Threads: start() and stop() run on the main thread, the device callback on
// SDL's audio thread. They meet only through lock-free hand-offs:
// - a one-slot mailbox (an atomic pointer) carries the next voice, or a stop,
//   to the callback;
// - a ring of retired voices carries every voice the callback is done with
//   back to the main thread, which owns them and frees them there; whether it
//   played to its end rides along.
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

    // Main thread. Opens the device first if need be: decoded sounds are made
    // at the rate it gives.
    SoundSource &sounds();

    // Main thread; returns at once. Opens the file and decodes its first
    // audio on a thread of its own; prepared() brings the voice (or the
    // reason there is none) back to the main thread under the ticket
    // returned here.
    quint64 prepare(const QString &path);

    // Main thread. Makes this voice the one that plays, replacing any other
    // (opening the device first if need be).
    void start(std::shared_ptr<Voice> voice);
    // Main thread. Silences the voice if it is the one playing.
    void stop(const Voice *voice);
    // Main thread. Whether this voice is playing, or about to.
    bool isPlaying(const Voice *voice) const { return voice && voice == m_playing; }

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
    struct Device;
    struct WakeFd;

    static void SDLCALL callback(void *self, Uint8 *stream, int bytes);
    void render(float *out, int frames) noexcept;
    void retire(Voice *voice, bool finished) noexcept;
    void post(Voice *voice);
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

    // Main thread only.
    std::vector<std::shared_ptr<Voice>> m_owned; // every voice the callback may touch
    Voice *m_playing = nullptr;
    std::vector<quint64> m_finishedSerials;
    std::unique_ptr<WakeFd> m_wake;
    std::unique_ptr<QSocketNotifier> m_wakeNotifier;

    // Between the threads.
    std::atomic<Voice *> m_mailbox{nullptr};
    SpscRing<Retired> m_retired{1024};

    // Audio thread only (sized before the device starts).
    Voice *m_current = nullptr;
    Voice *m_fading = nullptr;
    int m_fadeLeft = 0;
    bool m_wakePending = false;
    std::vector<float> m_scratch;

    // Declared last: closed first, so the callback has stopped before
    // anything it uses goes away.
    std::unique_ptr<Device> m_device;
};
