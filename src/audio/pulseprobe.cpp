#include "pulseprobe.h"

#include "pulsecontrol.h"
#include "pulsefunctions.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcOutputProbe, "vornelle.audiooutput")

namespace pulseprobe {
namespace {

void onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *answer = static_cast<ServerAnswer *>(userdata);
    answer->answered = true;
    if (!info)
        return;
    // The board's own playback device (behind the virtual microphone) may
    // be the default when the user's went: the output opens there and the
    // server control moves it to a device of the user's, or the output
    // recovery makes it silent when there is none. A stand-in is no device.
    const QString sink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
    answer->hasSink = PulseControl::isPlaybackDevice(sink) ||
                      sink.startsWith(PulseControl::ownDevicePrefix());
    answer->hasSource = info->default_source_name && *info->default_source_name;
    answer->serverName = QString::fromUtf8(info->server_name ? info->server_name : "");
}

} // namespace

bool sdlMayUseServer()
{
    const QByteArray chosen = qgetenv("SDL_AUDIODRIVER").trimmed().toLower();
    return chosen.isEmpty() || chosen.contains("pulse") || chosen.contains("pipewire");
}

bool ServerAnswer::isPipeWire() const
{
    return serverName.contains(QLatin1String("PipeWire"), Qt::CaseInsensitive);
}

namespace {
// VORNELLE_AUDIO_OUTPUT=sdl: SDL's drivers only, as the board played before
// it spoke the servers' own APIs (to compare, or to work around them).
bool sdlOnly()
{
    return qgetenv("VORNELLE_AUDIO_OUTPUT").trimmed().toLower() == "sdl";
}
} // namespace

bool playsOnPipeWire(const ServerAnswer &answer)
{
    const QByteArray chosen = qgetenv("SDL_AUDIODRIVER").trimmed().toLower();
    if (sdlOnly() || (!chosen.isEmpty() && !chosen.startsWith("pipewire")))
        return false;
    if (answer.answered)
        return answer.isPipeWire();
    // No PulseAudio server answered: PipeWire alone, if its socket is there.
    QByteArray folder = qgetenv("PIPEWIRE_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = qgetenv("XDG_RUNTIME_DIR");
    QByteArray remote = qgetenv("PIPEWIRE_REMOTE");
    if (remote.isEmpty())
        remote = "pipewire-0";
    const QString socket = remote.startsWith('/') ? QString::fromLocal8Bit(remote)
                                                  : QString::fromLocal8Bit(folder + '/' + remote);
    return !folder.isEmpty() && QFileInfo(socket).isWritable();
}

bool playsOnPulse()
{
    const QByteArray chosen = qgetenv("SDL_AUDIODRIVER").trimmed().toLower();
    return !sdlOnly() && (chosen.isEmpty() || chosen.startsWith("pulse"));
}

ServerAnswer askServer(int timeoutMs)
{
    ServerAnswer answer;
    const PulseFunctions *pa = pulseFunctions();
    if (!pa)
        return answer;
    const auto freeLoop = [pa](pa_mainloop *loop) { pa->pa_mainloop_free(loop); };
    const std::unique_ptr<pa_mainloop, decltype(freeLoop)> loop(pa->pa_mainloop_new(), freeLoop);
    if (!loop)
        return answer;
    const auto dropContext = [pa](pa_context *context) {
        pa->pa_context_disconnect(context);
        pa->pa_context_unref(context);
    };
    const std::unique_ptr<pa_context, decltype(dropContext)> context(
        pa->pa_context_new_with_proplist(pa->pa_mainloop_get_api(loop.get()), "Vornelle", nullptr),
        dropContext);
    if (!context ||
        pa->pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return answer;

    pa_operation *asked = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!answer.answered && waited.elapsed() < timeoutMs) {
        const pa_context_state_t state = pa->pa_context_get_state(context.get());
        if (!PA_CONTEXT_IS_GOOD(state))
            break;
        if (state == PA_CONTEXT_READY && !asked) {
            asked = pa->pa_context_get_server_info(context.get(), &onServerInfo, &answer);
            if (!asked)
                break;
        }
        // In slices, so that a server that accepts and then says nothing
        // costs at most the timeout.
        constexpr int sliceUs = 50'000;
        if (pa->pa_mainloop_prepare(loop.get(), sliceUs) < 0 ||
            pa->pa_mainloop_poll(loop.get()) < 0 || pa->pa_mainloop_dispatch(loop.get()) < 0)
            break;
    }
    if (asked) {
        pa->pa_operation_cancel(asked);
        pa->pa_operation_unref(asked);
    }
    return answer;
}

QString missingPlaybackDevice(int timeoutMs)
{
    return missingPlaybackDevice(askServer(timeoutMs));
}

QString missingPlaybackDevice(const ServerAnswer &answer)
{
    if (!answer.answered || (answer.hasSink && answer.hasSource))
        return {};
    // A server without a sink usually has no source either (each sink
    // brings its monitor); either name missing would crash SDL's driver.
    const QString why = answer.hasSink
                            ? QStringLiteral("the audio server %1 has no default recording device")
                            : QStringLiteral("the audio server %1 has no playback device");
    qCWarning(lcOutputProbe, "%s: playing silently", qUtf8Printable(why.arg(answer.serverName)));
    return why.arg(answer.serverName);
}

} // namespace pulseprobe
