#include "pulsecontrol.h"

#include "calllead.h"
#include "calltap.h"
#include "pulsefunctions.h"

#include <QElapsedTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcAudioServer, "vornelle.audioserver")

namespace {

constexpr const char *modulePrefix = "vornelle_call_";
constexpr quint32 none = PA_INVALID_INDEX;

// The microphone's way into the call: short, or the voice lags the sounds.
constexpr int loopbackLatencyMs = 10;

// libpulse, opened by start() before anything here needs it.
const PulseFunctions &pulse()
{
    return *pulseFunctions();
}

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

QString PulseControl::outputStreamName()
{
    return QStringLiteral("Vornelle");
}
QString PulseControl::boardSinkName()
{
    return QString::fromLatin1(modulePrefix) + QStringLiteral("sink");
}
QString PulseControl::virtualMicName()
{
    return QString::fromLatin1(modulePrefix) + QStringLiteral("mic");
}
QString PulseControl::virtualMicDescription()
{
    return QStringLiteral("Vornelle 麦克风");
}

bool PulseControl::isPlainDeviceName(const QString &name)
{
    // Letters, digits and . _ : - only, 1 to 200 of them. Checked by hand:
    // a regular expression would bring in its engine and compiler at start.
    if (name.isEmpty() || name.size() > 200)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'.' || u == u'_' || u == u':' || u == u'-';
    });
}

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
    quint32 sinkModule = none;
    quint32 remapModule = none;
    quint32 loopModule = none;
    QString loopSource;
    pa_stream *stream = nullptr;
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
            pulse().pa_threaded_mainloop_lock(loop);
        }
        ~Lock() { pulse().pa_threaded_mainloop_unlock(loop); }
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
    };

    template <typename F> void post(F &&f)
    {
        QMetaObject::invokeMethod(owner, std::forward<F>(f), Qt::QueuedConnection);
    }

    QString error() const { return text(pulse().pa_strerror(pulse().pa_context_errno(context))); }

    // --- connection -------------------------------------------------------

    void connect()
    {
        dropContext();
        pa_proplist *props = pulse().pa_proplist_new();
        pulse().pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vornelle");
        pulse().pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "vornelle");
        context = pulse().pa_context_new_with_proplist(pulse().pa_threaded_mainloop_get_api(loop),
                                                       "Vornelle", props);
        pulse().pa_proplist_free(props);
        if (!context) {
            post([o = owner] { o->onDisconnected(QStringLiteral("no audio server API")); });
            return;
        }
        pulse().pa_context_set_state_callback(context, &Impl::stateChanged, this);
        pulse().pa_context_set_subscribe_callback(context, &Impl::serverEvent, this);
        // Never start a server of our own: a desktop without one has
        // chosen plain ALSA.
        if (pulse().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            const QString why = error();
            post([o = owner, why] { o->onDisconnected(why); });
        }
    }

    void dropContext()
    {
        forgetConnection();
        if (context) {
            pulse().pa_context_set_state_callback(context, nullptr, nullptr);
            pulse().pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pulse().pa_context_disconnect(context);
            pulse().pa_context_unref(context);
            context = nullptr;
        }
    }

    // The server's objects went with the connection.
    void forgetConnection()
    {
        ready = false;
        busy = false;
        cleanedUp = false;
        sinkModule = remapModule = loopModule = none;
        loopSource.clear();
        sourceNames.clear();
        pendingLists = 0;
        listAgain = false;
        if (stream) {
            pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
            pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
            pulse().pa_stream_disconnect(stream);
            pulse().pa_stream_unref(stream);
            stream = nullptr;
        }
        tap->setOn(false);
    }

    static void stateChanged(pa_context *c, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        switch (pulse().pa_context_get_state(c)) {
        case PA_CONTEXT_READY: {
            d->ready = true;
            pa_operation *op = pulse().pa_context_subscribe(
                c,
                pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                       PA_SUBSCRIPTION_MASK_SERVER |
                                       PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                       PA_SUBSCRIPTION_MASK_MODULE),
                nullptr, nullptr);
            if (op)
                pulse().pa_operation_unref(op);
            d->post([o = d->owner] { o->onConnected(); });
            d->list();
            d->reconcile();
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: {
            const QString why = d->error();
            d->forgetConnection();
            d->post([o = d->owner, why] { o->onDisconnected(why); });
            if (d->wantMic)
                d->report(MicState::Unavailable, why);
            break;
        }
        default:
            break;
        }
    }

    static void serverEvent(pa_context *, pa_subscription_event_type_t type, uint32_t index,
                            void *self)
    {
        auto *d = static_cast<Impl *>(self);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_MODULE) {
            if (kind != PA_SUBSCRIPTION_EVENT_REMOVE)
                return;
            // One of ours went (unloaded by hand, or with its device):
            // made again if still wanted.
            bool ours = false;
            for (quint32 *module : {&d->sinkModule, &d->remapModule, &d->loopModule}) {
                if (*module == index) {
                    *module = none;
                    ours = true;
                }
            }
            if (ours && !d->busy)
                d->reconcile();
            return;
        }
        d->list();
    }

    // --- lists --------------------------------------------------------------

    // Gathers server info, sinks, sources and our own streams, and hands the
    // lot to the main thread in one go. A change while a gathering runs asks
    // for one more afterwards.
    void list()
    {
        if (!ready)
            return;
        if (pendingLists > 0) {
            listAgain = true;
            return;
        }
        sinks.clear();
        sources.clear();
        ownStreams.clear();
        sinkNames.clear();
        defaultSink.clear();
        pendingLists = 4;
        // Issued in this order, answered in this order: sinks are known by
        // the time the streams refer to them by index.
        for (pa_operation *op :
             {pulse().pa_context_get_server_info(context, &Impl::serverInfo, this),
              pulse().pa_context_get_sink_info_list(context, &Impl::sinkInfo, this),
              pulse().pa_context_get_source_info_list(context, &Impl::sourceInfo, this),
              pulse().pa_context_get_sink_input_info_list(context, &Impl::sinkInputInfo, this)}) {
            if (op)
                pulse().pa_operation_unref(op);
            else
                --pendingLists;
        }
        if (pendingLists == 0)
            pendingLists = 0; // nothing will answer; the next event tries again
    }

    void listDone()
    {
        if (--pendingLists > 0)
            return;
        post([o = owner, sinks = sinks, sources = sources, def = defaultSink,
              own = ownStreams] { o->onLists(sinks, sources, def, own); });
        sourceNames.clear();
        for (const Device &source : std::as_const(sources))
            sourceNames.append(source.name);
        if (listAgain) {
            listAgain = false;
            list();
        }
        reconcile(); // a microphone may have come or gone
    }

    static void serverInfo(pa_context *, const pa_server_info *info, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (info)
            d->defaultSink = text(info->default_sink_name);
        d->listDone();
    }

    static void sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (eol != 0) {
            d->listDone();
            return;
        }
        const QString name = text(info->name);
        d->sinkNames.append({info->index, name});
        if (!name.startsWith(QLatin1String(modulePrefix)))
            d->sinks.append({name, text(info->description)});
    }

    static void sourceInfo(pa_context *, const pa_source_info *info, int eol, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (eol != 0) {
            d->listDone();
            return;
        }
        const QString name = text(info->name);
        if (info->monitor_of_sink == PA_INVALID_INDEX &&
            !name.startsWith(QLatin1String(modulePrefix)))
            d->sources.append({name, text(info->description)});
    }

    static void sinkInputInfo(pa_context *, const pa_sink_input_info *info, int eol, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (eol != 0) {
            d->listDone();
            return;
        }
        const char *pid = pulse().pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        const char *name = pulse().pa_proplist_gets(info->proplist, PA_PROP_MEDIA_NAME);
        if (!pid || QByteArray(pid) != QByteArray::number(d->pid) ||
            text(name) != PulseControl::outputStreamName())
            return;
        QString sink;
        for (const auto &[index, sinkName] : std::as_const(d->sinkNames)) {
            if (index == info->sink)
                sink = sinkName;
        }
        d->ownStreams.append({info->index, sink});
    }

    // --- the virtual microphone --------------------------------------------

    void report(MicState state, const QString &problem = {})
    {
        if (state == reported && problem.isEmpty())
            return;
        reported = state;
        post([o = owner, state, problem] { o->onMicState(state, problem); });
    }

    // One step towards what is wanted; each answer takes the next.
    void reconcile()
    {
        if (!ready || busy)
            return;
        if (!cleanedUp) {
            removeLeftovers();
            return;
        }
        const bool want = wantMic && !micFailed;
        if (want) {
            const QString mic = sourceNames.contains(micSource) ? micSource : QString();
            if (sinkModule == none) {
                // The board's own playback device, at the output's rate so
                // that nothing resamples on the way.
                load("module-null-sink",
                     QStringLiteral("sink_name=%1 rate=%2 channels=2 "
                                    "sink_properties=\"device.description='%3' "
                                    "device.class=abstract\"")
                         .arg(PulseControl::boardSinkName())
                         .arg(rate)
                         .arg(sinkDescription),
                     &sinkModule);
            } else if (remapModule == none) {
                load("module-remap-source",
                     QStringLiteral("source_name=%1 master=%2.monitor "
                                    "source_properties=\"device.description='%3'\"")
                         .arg(PulseControl::virtualMicName(), PulseControl::boardSinkName(),
                              micDescription),
                     &remapModule);
            } else if (loopModule != none && loopSource != mic) {
                unload(&loopModule);
            } else if (loopModule == none && !mic.isEmpty()) {
                loopSource = mic;
                load("module-loopback",
                     QStringLiteral("source=%1 sink=%2 latency_msec=%3 source_dont_move=true "
                                    "sink_dont_move=true "
                                    "sink_input_properties=media.name=vornelle_call_loopback")
                         .arg(mic, PulseControl::boardSinkName())
                         .arg(loopbackLatencyMs),
                     &loopModule);
            } else if (!stream) {
                openStream();
            } else if (pulse().pa_stream_get_state(stream) == PA_STREAM_READY) {
                report(MicState::On);
            }
            return;
        }
        if (stream) {
            closeStream();
        }
        if (loopModule != none)
            unload(&loopModule);
        else if (remapModule != none)
            unload(&remapModule);
        else if (sinkModule != none)
            unload(&sinkModule);
        else if (!micFailed)
            report(MicState::Off);
    }

    struct Request
    {
        Impl *d;
        quint32 *slot;
    };

    void load(const char *module, const QString &args, quint32 *slot)
    {
        busy = true;
        report(MicState::Starting);
        auto *request = new Request{this, slot};
        pa_operation *op = pulse().pa_context_load_module(
            context, module, args.toUtf8().constData(), &Impl::loaded, request);
        if (op) {
            pulse().pa_operation_unref(op);
        } else {
            delete request;
            busy = false;
            fail(error());
        }
    }

    static void loaded(pa_context *, uint32_t index, void *userdata)
    {
        std::unique_ptr<Request> request(static_cast<Request *>(userdata));
        Impl *d = request->d;
        d->busy = false;
        if (index == PA_INVALID_INDEX) {
            d->fail(d->error());
            return;
        }
        *request->slot = index;
        d->reconcile();
    }

    void unload(quint32 *slot)
    {
        const quint32 index = std::exchange(*slot, none);
        busy = true;
        pa_operation *op = pulse().pa_context_unload_module(context, index, &Impl::unloaded, this);
        if (op)
            pulse().pa_operation_unref(op);
        else
            busy = false;
    }

    static void unloaded(pa_context *, int, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        d->busy = false;
        d->reconcile();
    }

    // A refusal: whatever was made goes again, and the switch says why.
    void fail(const QString &why)
    {
        micFailed = true;
        report(MicState::Unavailable, why.isEmpty() ? QStringLiteral("refused") : why);
        reconcile();
    }

    void removeLeftovers()
    {
        busy = true;
        leftovers.clear();
        pa_operation *op =
            pulse().pa_context_get_module_info_list(context, &Impl::moduleInfo, this);
        if (op)
            pulse().pa_operation_unref(op);
        else
            busy = false;
    }
    std::vector<quint32> leftovers;
    int leftoversPending = 0;

    static void moduleInfo(pa_context *c, const pa_module_info *info, int eol, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (eol == 0) {
            if (text(info->argument).contains(QLatin1String(modulePrefix)))
                d->leftovers.push_back(info->index);
            return;
        }
        d->leftoversPending = int(d->leftovers.size());
        if (d->leftovers.empty()) {
            d->leftoversDone();
            return;
        }
        qCInfo(lcAudioServer, "removing %d audio-server modules left by an earlier run",
               d->leftoversPending);
        for (const quint32 index : d->leftovers) {
            pa_operation *op = pulse().pa_context_unload_module(c, index, &Impl::leftoverGone, d);
            if (op)
                pulse().pa_operation_unref(op);
            else
                --d->leftoversPending;
        }
        if (d->leftoversPending == 0)
            d->leftoversDone();
    }

    static void leftoverGone(pa_context *, int, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (--d->leftoversPending == 0)
            d->leftoversDone();
    }

    void leftoversDone()
    {
        busy = false;
        cleanedUp = true;
        reconcile();
    }

    // --- the call side's stream --------------------------------------------

    void openStream()
    {
        pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(rate), 2};
        stream = pulse().pa_stream_new(context, "Vornelle 通话", &spec, nullptr);
        if (!stream) {
            fail(error());
            return;
        }
        // 5.33 ms at 48 kHz when the output has not said yet.
        const size_t period =
            tap->periodFrames() > 0 ? size_t(tap->periodFrames()) : size_t(rate) * 16 / 3000;
        callLead = CallLead(period, rate);
        const size_t frame = pulse().pa_frame_size(&spec);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(frame * callLead.tlength());
        attr.prebuf = uint32_t(frame * callLead.lead());
        // Told of each quarter period the server takes: the queue's level
        // stays known closely enough to trim a backlog.
        attr.minreq = uint32_t(frame * std::max<size_t>(period / 4, 1));
        attr.fragsize = uint32_t(-1);
        pulse().pa_stream_set_state_callback(stream, &Impl::streamState, this);
        pulse().pa_stream_set_write_callback(stream, &Impl::streamWritable, this);
        busy = true;
        if (pulse().pa_stream_connect_playback(
                stream, PulseControl::boardSinkName().toUtf8().constData(), &attr,
                pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE), nullptr,
                nullptr) < 0) {
            busy = false;
            const QString why = error();
            closeStream();
            fail(why);
        }
    }

    void closeStream()
    {
        tap->setOn(false);
        pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
        pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
        pulse().pa_stream_disconnect(stream);
        pulse().pa_stream_unref(stream);
        stream = nullptr;
    }

    static void streamState(pa_stream *s, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        switch (pulse().pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            if (const pa_buffer_attr *granted = pulse().pa_stream_get_buffer_attr(s))
                d->callLead.setGranted(granted->tlength / 8);
            d->busy = false;
            d->tap->clearWake();
            d->tap->dropAllBut(0);
            d->tap->setOn(true);
            d->reconcile();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            if (d->stream == s) {
                d->busy = false;
                d->closeStream();
                // Its device went (our sink unloaded): made again if wanted.
                d->reconcile();
            }
            break;
        default:
            break;
        }
    }

    static void streamWritable(pa_stream *, size_t, void *self)
    {
        static_cast<Impl *>(self)->feed();
    }

    static void tapReadable(pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t,
                            void *self)
    {
        auto *d = static_cast<Impl *>(self);
        d->tap->clearWake();
        d->feed();
    }

    // Hands the server whatever the output's callback has mixed since.
    void feed()
    {
        if (!stream || pulse().pa_stream_get_state(stream) != PA_STREAM_READY) {
            tap->dropAllBut(0);
            return;
        }
        tap->dropOldest(
            callLead.toDrop(pulse().pa_stream_writable_size(stream) / 8, tap->readableFrames()));
        size_t frames =
            std::min(tap->readableFrames(), pulse().pa_stream_writable_size(stream) / 8);
        size_t written = 0;
        while (frames > 0) {
            void *data = nullptr;
            size_t bytes = frames * 8;
            if (pulse().pa_stream_begin_write(stream, &data, &bytes) < 0 || !data || bytes < 8)
                break;
            const size_t got = tap->read(static_cast<float *>(data), std::min(frames, bytes / 8));
            if (got == 0) {
                pulse().pa_stream_cancel_write(stream);
                break;
            }
            pulse().pa_stream_write(stream, data, got * 8, nullptr, 0, PA_SEEK_RELATIVE);
            frames -= std::min(frames, got);
            written += got;
        }
        callLead.wrote(written, pulse().pa_stream_writable_size(stream) / 8, tap->readableFrames());
    }
};

PulseControl::PulseControl(CallTap *tap, int rate, QObject *parent)
    : QObject(parent), m(std::make_unique<Impl>())
{
    m->owner = this;
    m->tap = tap;
    m->rate = rate;
    m_retry.setSingleShot(true);
    m_retry.setInterval(1000);
    connect(&m_retry, &QTimer::timeout, this, &PulseControl::connectNow);
}

PulseControl::~PulseControl()
{
    if (!m->loop)
        return;
    {
        Impl::Lock lock(m->loop);
        m->wantMic = false;
        if (m->ready)
            m->reconcile();
    }
    // The server removes our devices in a few milliseconds; a server that
    // does not answer does not hold the exit up for long.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        {
            Impl::Lock lock(m->loop);
            if (!m->ready || (m->sinkModule == none && m->remapModule == none &&
                              m->loopModule == none && !m->busy))
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        Impl::Lock lock(m->loop);
        if (m->tapEvent)
            pulse().pa_threaded_mainloop_get_api(m->loop)->io_free(m->tapEvent);
        m->dropContext();
    }
    pulse().pa_threaded_mainloop_stop(m->loop);
    pulse().pa_threaded_mainloop_free(m->loop);
}

void PulseControl::start(int rate)
{
    if (m->loop)
        return;
    if (rate > 0)
        m->rate = rate;
    if (QString problem; !pulseFunctions(&problem)) {
        qCWarning(lcAudioServer, "cannot open libpulse: %s", qPrintable(problem));
        onDisconnected(QStringLiteral("no audio server API"));
        return;
    }
    m->loop = pulse().pa_threaded_mainloop_new();
    if (!m->loop) {
        onDisconnected(QStringLiteral("no audio server API"));
        return;
    }
    pulse().pa_threaded_mainloop_set_name(m->loop, "vornelle-pulse");
    if (m->tap && m->tap->wakeFd() >= 0)
        m->tapEvent = pulse().pa_threaded_mainloop_get_api(m->loop)->io_new(
            pulse().pa_threaded_mainloop_get_api(m->loop), m->tap->wakeFd(), PA_IO_EVENT_INPUT,
            &Impl::tapReadable, m.get());
    if (pulse().pa_threaded_mainloop_start(m->loop) < 0) {
        pulse().pa_threaded_mainloop_free(m->loop);
        m->loop = nullptr;
        onDisconnected(QStringLiteral("no audio server API"));
        return;
    }
    connectNow();
}

void PulseControl::connectNow()
{
    Impl::Lock lock(m->loop);
    m->connect();
}

void PulseControl::onConnected()
{
    if (m_everConnected && m_saidLost)
        qCWarning(lcAudioServer, "the audio server is back; reconnected");
    m_everConnected = true;
    m_saidLost = false;
    m_connected = true;
    m_serverProblem.clear();
    emit connectedChanged();
}

void PulseControl::onDisconnected(const QString &why)
{
    const bool was = m_connected;
    m_connected = false;
    m_serverProblem = why;
    if (m_everConnected && !m_saidLost) {
        qCWarning(lcAudioServer, "lost the audio server (%s); trying again every second",
                  qPrintable(why));
        m_saidLost = true;
    }
    if (!m_sinks.isEmpty() || !m_sources.isEmpty() || !m_ownStreams.isEmpty()) {
        m_sinks.clear();
        m_sources.clear();
        m_ownStreams.clear();
        m_defaultSink.clear();
        emit devicesChanged();
    }
    if (was || !m_everConnected)
        emit connectedChanged();
    m_retry.start();
}

void PulseControl::onLists(const QList<Device> &sinks, const QList<Device> &sources,
                           const QString &defaultSink, const QList<OwnStream> &ownStreams)
{
    if (!m_connected)
        return;
    const bool changed = sinks != m_sinks || sources != m_sources || defaultSink != m_defaultSink;
    m_sinks = sinks;
    m_sources = sources;
    m_defaultSink = defaultSink;
    m_ownStreams = ownStreams;
    if (changed)
        emit devicesChanged();
    route();
}

void PulseControl::onMoveRefused(const QString &sink)
{
    if (sink != m_preferredSink || m_refusedSink == sink)
        return;
    m_refusedSink = sink;
    qCWarning(lcAudioServer, "the audio server would not play on %s", qPrintable(sink));
    emit outputFellBack(Fallback::Refused, sink);
    route();
}

void PulseControl::onMicState(MicState state, const QString &problem)
{
    if (state == m_micState && problem == m_micProblem)
        return;
    m_micState = state;
    m_micProblem = state == MicState::Unavailable ? problem : QString();
    emit micStateChanged();
}

void PulseControl::setPreferredSink(const QString &name)
{
    const QString plain = isPlainDeviceName(name) ? name : QString();
    if (plain == m_preferredSink)
        return;
    m_preferredSink = plain;
    m_preferredSeen = false;
    m_refusedSink.clear();
    route();
}

QString PulseControl::routeTarget() const
{
    const bool present = std::any_of(m_sinks.begin(), m_sinks.end(), [this](const Device &d) {
        return d.name == m_preferredSink;
    });
    if (!m_preferredSink.isEmpty() && present && m_refusedSink != m_preferredSink)
        return m_preferredSink;
    return m_defaultSink;
}

void PulseControl::route()
{
    const bool present = std::any_of(m_sinks.begin(), m_sinks.end(), [this](const Device &d) {
        return d.name == m_preferredSink;
    });
    if (!m_preferredSink.isEmpty()) {
        if (present) {
            m_preferredSeen = true;
        } else if (m_preferredSeen) {
            // Unplugged: the server has already put the stream on some other
            // device; we say so and make it the default.
            m_preferredSeen = false;
            m_refusedSink.clear();
            qCWarning(lcAudioServer, "output device %s went away; playing on the default",
                      qPrintable(m_preferredSink));
            emit outputFellBack(Fallback::Disconnected, m_preferredSink);
        }
    }

    const QString target = routeTarget();
    QString where = m_ownStreams.isEmpty() ? QString() : m_ownStreams.first().sink;
    if (m_connected && m->loop && !target.isEmpty()) {
        Impl::Lock lock(m->loop);
        for (const OwnStream &stream : std::as_const(m_ownStreams)) {
            if (stream.sink == target || !m->ready)
                continue;
            struct Move
            {
                PulseControl *owner;
                QString sink;
            };
            auto *move = new Move{this, target};
            pa_operation *op = pulse().pa_context_move_sink_input_by_name(
                m->context, stream.index, target.toUtf8().constData(),
                [](pa_context *, int success, void *userdata) {
                    std::unique_ptr<Move> move(static_cast<Move *>(userdata));
                    if (!success)
                        QMetaObject::invokeMethod(
                            move->owner,
                            [o = move->owner, sink = move->sink] { o->onMoveRefused(sink); },
                            Qt::QueuedConnection);
                },
                move);
            if (op)
                pulse().pa_operation_unref(op);
            else
                delete move;
        }
    }
    if (where != m_outputSink) {
        m_outputSink = where;
        emit outputSinkChanged();
    }
}

void PulseControl::setDeviceDescriptions(const QString &boardSink, const QString &virtualMic)
{
    const auto plain = [](QString text) {
        text.remove(u'\'').remove(u'"').remove(u'\\');
        return text.simplified();
    };
    if (!m->loop) {
        m->sinkDescription = plain(boardSink);
        m->micDescription = plain(virtualMic);
        return;
    }
    Impl::Lock lock(m->loop);
    m->sinkDescription = plain(boardSink);
    m->micDescription = plain(virtualMic);
}

void PulseControl::setVirtualMic(bool on, const QString &micSource)
{
    const QString mic = isPlainDeviceName(micSource) ? micSource : QString();
    if (!m->loop) {
        // Not started yet (the board starts it after its first frame): the
        // wish is kept for the connection to carry out. No thread reads it
        // before start().
        m->wantMic = on;
        m->micSource = mic;
        m->micFailed = false;
        return;
    }
    Impl::Lock lock(m->loop);
    const bool again = on && !m->wantMic;
    m->wantMic = on;
    m->micSource = mic;
    if (again || !on)
        m->micFailed = false;
    if (!m->ready) {
        // Said at once: there is no server to wait for.
        m->reported = on ? MicState::Unavailable : MicState::Off;
        onMicState(m->reported, m_serverProblem);
        return;
    }
    m->reconcile();
}
