/*
 * Keeps the connection to the audio server alive and decides which device the output plays on. The
 * object's own members belong to the main thread; Impl is shared with the mainloop's thread, so
 * once the loop exists it is touched under Impl::Lock. start() makes the loop, connectNow() makes
 * each connection, and onDisconnected() arms the timer for the next try. New lists arrive in
 * onLists(), which ends in route(): that moves our streams to routeTarget(), and a refused move
 * comes back through onMoveRefused() to route() again.
 */
#include "pulsecontrolimpl.h"

#include <QElapsedTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcAudioServer, "vornelle.audioserver")

using namespace pulsedetail;

QString PulseControl::outputStreamName()
{
    return QStringLiteral("Vornelle");
}
// The board's sink and microphone names both start with this, which is how isPlaybackDevice()
// tells our sink from the user's.
QString PulseControl::ownDevicePrefix()
{
    return QString::fromLatin1(modulePrefix);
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

// "alsa_output.pci-1" passes; "my sink" fails on the space. The setters turn a name that fails
// into an empty one, meaning no choice.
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


PulseControl::PulseControl(CallTap *tap, int rate, QObject *parent)
    : QObject(parent), m(std::make_unique<Impl>())
{
    m->owner = this;
    m->tap = tap;
    m->rate = rate;
    // Single shot: each onDisconnected() arms it again, so tries stop by themselves once a
    // connection holds.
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
        // With the wish withdrawn, reconcile() starts taking our devices down.
        m->wantMic = false;
        if (m->ready)
            m->reconcile();
    }
    // The server removes our devices in a few milliseconds; a server that
    // does not answer does not hold the exit up for long.
    QElapsedTimer waited;
    waited.start();
    // The lock is released for each sleep: the mainloop's thread needs it to handle the server's
    // answers, and the ids could not change while we held it.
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
    // Called with the lock released: stop() waits for the mainloop's thread, which may need the
    // lock to finish.
    pulse().pa_threaded_mainloop_stop(m->loop);
    pulse().pa_threaded_mainloop_free(m->loop);
}

void PulseControl::start(int rate)
{
    if (m->loop)
        return;
    // Written before the mainloop's thread exists, so without a lock. A rate of 0 or less keeps
    // the constructor's.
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
    // Watched by the mainloop, so tapReadable() and feed() run on its thread. Registered before
    // that thread starts, which is why no lock is taken.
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
    // Said only if the loss was said, so the first connection logs nothing.
    if (m_everConnected && m_saidLost)
        qCInfo(lcAudioServer, "the audio server is back");
    m_everConnected = true;
    m_saidLost = false;
    m_connected = true;
    m_serverProblem.clear();
    emit connectedChanged();
}

// Runs again for each failed try. m_saidLost limits the warning to one per outage.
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
    // The old devices cannot be relied on without a server. m_outputSink is not touched here; it
    // changes in route().
    if (!m_sinks.isEmpty() || !m_sources.isEmpty() || !m_ownStreams.isEmpty()) {
        m_sinks.clear();
        m_sources.clear();
        m_ownStreams.clear();
        m_defaultSink.clear();
        emit devicesChanged();
    }
    // Before the first connection every failure is announced, since the connected flag never
    // changed and listeners would otherwise not hear that there is no server.
    if (was || !m_everConnected)
        emit connectedChanged();
    m_retry.start();
}

void PulseControl::onLists(const QList<Device> &sinks, const QList<Device> &sources,
                           const QString &defaultSink, const QList<OwnStream> &ownStreams)
{
    // Lists queued just before a loss can arrive after it; taking them would bring back the
    // devices onDisconnected() cleared.
    if (!m_connected)
        return;
    const bool changed = sinks != m_sinks || sources != m_sources || defaultSink != m_defaultSink;
    m_sinks = sinks;
    m_sources = sources;
    m_defaultSink = defaultSink;
    m_ownStreams = ownStreams;
    if (changed)
        emit devicesChanged();
    // Runs even when the devices are the same: one of our streams may be new, or on another sink.
    route();
}

void PulseControl::onMoveRefused(const QString &sink)
{
    // Skips a late answer about a device no longer preferred, and the second refusal when two
    // streams were moved to the same sink.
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
    // A device counts as unplugged only after it was seen, so choosing an absent one raises no
    // "went away" warning. Clearing the refusal gives a newly chosen device its own try.
    m_preferredSeen = false;
    m_refusedSink.clear();
    route();
}

bool PulseControl::isPlaybackDevice(const QString &sink)
{
    // "auto_null" is the dummy sink PulseAudio loads when it has no other.
    return !sink.isEmpty() && !sink.startsWith(ownDevicePrefix()) &&
           sink != QLatin1String("auto_null");
}

bool PulseControl::hasPlaybackDevice() const
{
    return m_connected && std::any_of(m_sinks.begin(), m_sinks.end(), [](const Device &d) {
               return isPlaybackDevice(d.name);
           });
}

QString PulseControl::routeTarget() const
{
    const bool present = std::any_of(m_sinks.begin(), m_sinks.end(), [this](const Device &d) {
        return d.name == m_preferredSink;
    });
    if (!m_preferredSink.isEmpty() && present && m_refusedSink != m_preferredSink)
        return m_preferredSink;
    // Our own device (or a stand-in) is the default only when the user's
    // went: the output goes to another of the user's, never there (it would
    // play into the call twice).
    if (isPlaybackDevice(m_defaultSink))
        return m_defaultSink;
    // With "usb" preferred but absent, our own sink as default and "hdmi" also listed, the result
    // is "hdmi". With no such device it is empty, and route() moves nothing.
    const auto other = std::find_if(m_sinks.begin(), m_sinks.end(),
                                    [](const Device &d) { return isPlaybackDevice(d.name); });
    return other != m_sinks.end() ? other->name : QString();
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
    // Where the last lists saw the first stream, not where it is being sent. A successful move
    // raises a sink input event, which brings new lists and a new route(), and only then does
    // m_outputSink change.
    QString where = m_ownStreams.isEmpty() ? QString() : m_ownStreams.first().sink;
    if (m_connected && m->loop && !target.isEmpty()) {
        Impl::Lock lock(m->loop);
        for (const OwnStream &stream : std::as_const(m_ownStreams)) {
            // Skipping streams already in place also ends the cycle of move, event, list and
            // route.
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
                    // Runs on the mainloop's thread, so it takes over the Move and queues the
                    // refusal to the owner's thread.
                    std::unique_ptr<Move> move(static_cast<Move *>(userdata));
                    if (!success)
                        QMetaObject::invokeMethod(
                            move->owner,
                            [o = move->owner, sink = move->sink] { o->onMoveRefused(sink); },
                            Qt::QueuedConnection);
                },
                move);
            // Dropping our reference does not cancel the move. Without an operation the callback
            // never runs, so the Move is freed here.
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
    // Quotes and backslashes go, and runs of whitespace become one space: My  "Mic" turns into My
    // Mic.
    const auto plain = [](QString text) {
        text.remove(u'\'').remove(u'"').remove(u'\\');
        return text.simplified();
    };
    if (!m->loop) {
        m->sinkDescription = plain(boardSink);
        m->micDescription = plain(virtualMic);
        return;
    }
    // Only stores the texts; it does not reconcile, so this call alone changes no device that
    // already exists.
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
    // Turning the microphone off, or on from off, forgets an earlier failure and allows a new try.
    // Changing only the source while it is on keeps micFailed as it was.
    const bool again = on && !m->wantMic;
    m->wantMic = on;
    m->micSource = mic;
    if (again || !on)
        m->micFailed = false;
    // The wish is already stored, and stateChanged() calls reconcile() once the server is ready,
    // so nothing has to be asked again.
    if (!m->ready) {
        // Said at once: there is no server to wait for.
        m->reported = on ? MicState::Unavailable : MicState::Off;
        onMicState(m->reported, m_serverProblem);
        return;
    }
    m->reconcile();
}
