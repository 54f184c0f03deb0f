#pragma once

// The inside of PulseControl, shared by the files of its four concerns:
// pulseconnection.cpp (the connection to the server), pulsedevices.cpp (device
// lists and the routing of our stream), pulsevirtualmic.cpp (the modules behind
// the virtual microphone) and pulsecallstream.cpp (the stream that carries the
// board into a call). Private to the engine.

#include "calllead.h"
#include "calltap.h"
#include "pulsecontrol.h"
#include "pulsefunctions.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <vector>

namespace pulsedetail {

inline constexpr const char *modulePrefix = "vornelle_call_";
inline constexpr quint32 none = PA_INVALID_INDEX;

// The microphone's way into the call: short, or the voice lags the sounds.
inline constexpr int loopbackLatencyMs = 10;

// libpulse, opened by start() before anything here needs it.
inline const PulseFunctions &pulse()
{
    return *pulseFunctions();
}

inline QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace pulsedetail

// Everything that lives on the server's thread; touched only with the loop's
// lock held (which the loop's own callbacks always have).
struct PulseControl::Impl
{
    PulseControl *owner = nullptr;
    CallTap *tap = nullptr;
    int rate = 48000;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_io_event *tapEvent = nullptr;
    CallLead callLead{256, 48000};
    pid_t pid = getpid();

    // What the main thread wants.
    QString sinkDescription = QStringLiteral("Vornelle 音效");
    QString micDescription = PulseControl::virtualMicDescription();
    bool wantMic = false;
    QString micSource;
    bool micFailed = false;

    // What there is, on this connection.
    bool ready = false;
    bool busy = false;      // a module request is under way
    bool cleanedUp = false; // leftovers of earlier runs removed
    quint32 sinkModule = pulsedetail::none;
    quint32 remapModule = pulsedetail::none;
    quint32 loopModule = pulsedetail::none;
    QString loopSource;
    pa_stream *stream = nullptr;
    bool corked = false; // the call stream rests with the output
    QStringList sourceNames;
    MicState reported = MicState::Off;

    // A list being gathered.
    QList<Device> sinks, sources;
    QString defaultSink;
    QList<OwnStream> ownStreams;
    QList<QPair<quint32, QString>> sinkNames; // index, name
    int pendingLists = 0;
    bool listAgain = false;

    struct Lock
    {
        pa_threaded_mainloop *loop;
        explicit Lock(pa_threaded_mainloop *l) : loop(l)
        {
            pulsedetail::pulse().pa_threaded_mainloop_lock(loop);
        }
        ~Lock() { pulsedetail::pulse().pa_threaded_mainloop_unlock(loop); }
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
    };

    template <typename F> void post(F &&f)
    {
        QMetaObject::invokeMethod(owner, std::forward<F>(f), Qt::QueuedConnection);
    }

    QString error() const
    {
        const PulseFunctions &pulse = pulsedetail::pulse();
        return pulsedetail::text(pulse.pa_strerror(pulse.pa_context_errno(context)));
    }

    // --- connection -------------------------------------------------------

    void connect();

    void dropContext();

    // The server's objects went with the connection.
    void forgetConnection();

    static void stateChanged(pa_context *c, void *self);

    static void serverEvent(pa_context *, pa_subscription_event_type_t type, uint32_t index,
                            void *self);

    // --- lists --------------------------------------------------------------

    // Gathers server info, sinks, sources and our own streams, and hands the
    // lot to the main thread in one go. A change while a gathering runs asks
    // for one more afterwards.
    void list();

    void listDone();

    static void serverInfo(pa_context *, const pa_server_info *info, void *self);

    static void sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self);

    static void sourceInfo(pa_context *, const pa_source_info *info, int eol, void *self);

    static void sinkInputInfo(pa_context *, const pa_sink_input_info *info, int eol, void *self);

    // --- the virtual microphone --------------------------------------------

    void report(MicState state, const QString &problem = {});

    // One step towards what is wanted; each answer takes the next.
    void reconcile();

    struct Request
    {
        Impl *d;
        quint32 *slot;
    };

    void load(const char *module, const QString &args, quint32 *slot);

    static void loaded(pa_context *, uint32_t index, void *userdata);

    void unload(quint32 *slot);

    static void unloaded(pa_context *, int, void *self);

    // A refusal: whatever was made goes again, and the switch says why.
    void fail(const QString &why);

    void removeLeftovers();

    std::vector<quint32> leftovers;

    int leftoversPending = 0;

    static void moduleInfo(pa_context *c, const pa_module_info *info, int eol, void *self);

    static void leftoverGone(pa_context *, int, void *self);

    void leftoversDone();

    // --- the call side's stream --------------------------------------------

    void openStream();

    void closeStream();

    static void streamState(pa_stream *s, void *self);

    static void streamWritable(pa_stream *, size_t, void *self);

    static void tapReadable(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t,
                            void *self);

    // Hands the server whatever the output's callback has mixed since.
    void feed();
};
