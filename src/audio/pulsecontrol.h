#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class CallTap;

Q_DECLARE_LOGGING_CATEGORY(lcAudioServer)

// The desktop's audio server, spoken to through its own API (libpulse; a
// PipeWire desktop serves the same API): which playback and capture devices
// there are, which playback device is the default, where our output stream
// plays, and the devices of the virtual microphone.
//
// Threads: libpulse runs its own thread (a threaded main loop). The main
// thread never waits for the server: it takes the loop's lock only to hand a
// request over, and every answer comes back as a queued call, so the getters
// here are plain main-thread copies. A server that goes away is looked for
// again every second until it is back; meanwhile the lists are empty and the
// requests are kept as wishes, carried out on the next connection.
//
// Devices we create carry the prefix "vornelle_call_" in their names, and so
// in their modules' arguments: that is how the leftovers of a board that was
// killed are found on the next connection (and removed before a new set is
// made, so there is never more than one).
class PulseControl : public QObject
{
    Q_OBJECT

public:
    struct Device
    {
        QString name;        // stable: kept in the settings
        QString description; // human: shown in lists
        friend bool operator==(const Device &, const Device &) = default;
    };

    enum class Fallback {
        Disconnected, // the chosen device went away
        Refused,      // the server would not play on it
    };
    Q_ENUM(Fallback)

    enum class MicState {
        Off,
        Starting,
        On,
        Unavailable, // no server, or it refused: micProblem() says why
    };
    Q_ENUM(MicState)

    // The name our output device's stream carries at the server (SDL is told
    // to use it), by which we find it to move it.
    static QString outputStreamName();
    // What the names of every device we make begin with.
    static QString ownDevicePrefix();
    // Whether a sink of that name plays somewhere: not one of ours, and not
    // the stand-in a server makes when it has no device ("auto_null").
    static bool isPlaybackDevice(const QString &sink);
    static QString boardSinkName();
    static QString virtualMicName();
    // The capture device's human name, as call programs list it, unless
    // the owner gives another (setDeviceDescriptions).
    static QString virtualMicDescription();

    // tap: where the call side's samples come from (outlives this);
    // rate: the output's sample rate, given to the board's playback device
    // (start() may correct it once the output is open).
    explicit PulseControl(CallTap *tap, int rate = 48000, QObject *parent = nullptr);
    // Removes the devices we made (waiting at most a second for the server)
    // and disconnects.
    ~PulseControl() override;

    // Connects (and keeps reconnecting); returns at once. rate: the
    // output's, when known by now (0 keeps the one given before).
    void start(int rate = 0);

    bool isConnected() const { return m_connected; }
    // Why there is no connection (empty while connected).
    QString serverProblem() const { return m_serverProblem; }

    // Playback devices, without our own.
    const QList<Device> &sinks() const { return m_sinks; }
    // Capture devices, without monitors and without our own.
    const QList<Device> &sources() const { return m_sources; }
    QString defaultSink() const { return m_defaultSink; }
    // Where our output stream plays now; empty while unknown.
    QString outputSink() const { return m_outputSink; }
    // Whether the server has a playback device of the user's (the board's
    // own devices and a server's stand-in are none).
    bool hasPlaybackDevice() const;

    // The playback device to play on; empty for the system default (which
    // is followed when it changes). A device that is missing or refused is
    // stood in for by the default until it is back.
    void setPreferredSink(const QString &name);

    // The virtual microphone, carrying the board's sounds and the capture
    // device micSource (empty: none).
    void setVirtualMic(bool on, const QString &micSource);
    MicState micState() const { return m_micState; }
    QString micProblem() const { return m_micProblem; }

    // The human names of the board's playback device and of the virtual
    // microphone, as the audio server's lists show them: whoever owns the
    // engine says them in the reader's language (the stable names never
    // change). Devices made from then on carry them. Quotes and backslashes
    // are left out, so that a name never adds a module argument.
    void setDeviceDescriptions(const QString &boardSink, const QString &virtualMic);

    // A device name as the server gives it: letters, digits and ._:- only,
    // so that it can stand in a module's arguments without adding any.
    static bool isPlainDeviceName(const QString &name);

signals:
    void connectedChanged();
    void devicesChanged();
    // Our output stream plays on another device (outputSink()).
    void outputSinkChanged();
    // Playback left the preferred device for the default (once per loss).
    void outputFellBack(PulseControl::Fallback why, const QString &device);
    void micStateChanged();

private:
    struct Impl;
    struct OwnStream
    {
        quint32 index = 0;
        QString sink;
    };

    // From the server's thread (queued).
    void onConnected();
    void onDisconnected(const QString &why);
    void onLists(const QList<Device> &sinks, const QList<Device> &sources,
                 const QString &defaultSink, const QList<OwnStream> &ownStreams);
    void onMoveRefused(const QString &sink);
    void onMicState(MicState state, const QString &problem);

    void connectNow();
    void route();
    QString routeTarget() const;

    std::unique_ptr<Impl> m;
    QTimer m_retry;

    bool m_connected = false;
    bool m_everConnected = false;
    bool m_saidLost = false;
    QString m_serverProblem;
    QList<Device> m_sinks;
    QList<Device> m_sources;
    QString m_defaultSink;
    QList<OwnStream> m_ownStreams;
    QString m_outputSink;
    QString m_preferredSink;
    bool m_preferredSeen = false;
    QString m_refusedSink;
    MicState m_micState = MicState::Off;
    QString m_micProblem;
};
