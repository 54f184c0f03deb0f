// What the engine costs with nothing playing: wake-ups a second and share of
// a core, of this process (the output, the audio server's control and the
// call side, as the board runs them) and of the audio server, over 30 s,
// with the virtual microphone off and on. "kept running" is the output as it
// was before it learnt to rest (its stream asking for samples all the time);
// "resting" lets it stop asking a few seconds after the last sound.
//
// Run by hand: build/bench/audio/bench_idle (PulseAudio), and with
// VORNELLE_TEST_AUDIO_SERVER=pipewire (PipeWire). Both servers are private
// ones the benchmark starts. VORNELLE_AUDIO_OUTPUT=sdl measures SDL's drivers
// (which cannot rest), VORNELLE_BENCH_SDL_DRIVER=pulseaudio picks PipeWire's
// PulseAudio side.
#include "pulseserver.h"
#include "audio/audiooutput.h"
#include "audio/calltap.h"
#include "audio/outputrecovery.h"
#include "audio/pulsecontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int measuredSeconds = 30;

struct Usage
{
    double cpuSeconds = 0;
    double wakeUps = 0; // context switches of every thread
};

Usage usageOf(qint64 pid)
{
    Usage usage;
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    QFile stat(base + QStringLiteral("/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // After the command's closing parenthesis: field 3 onwards.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13)
            usage.cpuSeconds =
                (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    const QStringList tasks = QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile status(base + QStringLiteral("/task/") + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &row : status.readAll().split('\n')) {
            if (row.startsWith("voluntary_ctxt_switches:") ||
                row.startsWith("nonvoluntary_ctxt_switches:"))
                usage.wakeUps += row.mid(row.indexOf(':') + 1).trimmed().toDouble();
        }
    }
    return usage;
}

Usage usageOf(const QList<qint64> &pids)
{
    Usage total;
    for (const qint64 pid : pids) {
        const Usage one = usageOf(pid);
        total.cpuSeconds += one.cpuSeconds;
        total.wakeUps += one.wakeUps;
    }
    return total;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void measureIdle(benchmark::State &state, PulseServer &server, bool rest, bool mic)
{
    for (auto _ : state) {
        CallTap tap;
        AudioOutput::Request request;
        request.restWhenQuiet = rest;
        AudioOutput output(request);
        output.setCallTap(&tap);
        PulseControl control(&tap, output.rate());
        OutputRecovery recovery(output, control);
        control.start(output.rate());
        control.setVirtualMic(mic, QString());
        // Settled: connected, the microphone made, the output at rest if it
        // rests, and the server's device suspended if nothing plays on it.
        runFor(10000);
        const Usage boardBefore = usageOf(QCoreApplication::applicationPid());
        const Usage serverBefore = usageOf(server.processIds());
        runFor(measuredSeconds * 1000);
        const Usage board = usageOf(QCoreApplication::applicationPid());
        const Usage serverAfter = usageOf(server.processIds());
        state.counters["board_wakeups_per_s"] =
            (board.wakeUps - boardBefore.wakeUps) / measuredSeconds;
        state.counters["board_cpu_pct"] =
            100 * (board.cpuSeconds - boardBefore.cpuSeconds) / measuredSeconds;
        state.counters["server_wakeups_per_s"] =
            (serverAfter.wakeUps - serverBefore.wakeUps) / measuredSeconds;
        state.counters["server_cpu_pct"] =
            100 * (serverAfter.cpuSeconds - serverBefore.cpuSeconds) / measuredSeconds;
        state.counters["resting"] = output.isResting() ? 1 : 0;
        state.SetLabel(output.driverName().toStdString());
        control.setVirtualMic(false, QString());
        runFor(500);
        output.setCallTap(nullptr);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As a desktop's server: PulseAudio suspends a device nothing plays on
    // after 5 s (module-suspend-on-idle); PipeWire's session manager does
    // the same by itself.
    QStringList modules{QStringLiteral("module-null-sink sink_name=vornelle_bench rate=48000")};
    if (PulseServer::kindOfRun() == PulseServer::Kind::PulseAudio)
        modules.append(QStringLiteral("module-suspend-on-idle"));
    PulseServer server(modules);
    if (!server.isRunning()) {
        std::fprintf(stderr, "the audio server did not start\n");
        return 1;
    }
    // On PipeWire, its PulseAudio side (VORNELLE_BENCH_SDL_DRIVER=pulseaudio);
    // with VORNELLE_AUDIO_OUTPUT=sdl, SDL's driver as the board had it.
    if (qEnvironmentVariableIsSet("VORNELLE_BENCH_SDL_DRIVER"))
        qputenv("SDL_AUDIODRIVER", qgetenv("VORNELLE_BENCH_SDL_DRIVER"));
    benchmark::AddCustomContext("server", server.kind() == PulseServer::Kind::PipeWire
                                              ? "PipeWire (private)"
                                              : "PulseAudio (private)");
    {
        // The server alone, with no board: its own idle.
        runFor(3000);
        const Usage before = usageOf(server.processIds());
        runFor(10000);
        const Usage after = usageOf(server.processIds());
        benchmark::AddCustomContext(
            "server_alone_cpu_pct",
            std::to_string(100 * (after.cpuSeconds - before.cpuSeconds) / 10));
        benchmark::AddCustomContext("server_alone_wakeups_per_s",
                                    std::to_string((after.wakeUps - before.wakeUps) / 10));
    }
    for (const bool mic : {false, true}) {
        for (const bool rest : {false, true}) {
            const std::string name = std::string("idle_30s/") + (mic ? "virtual_mic_on/" : "virtual_mic_off/") +
                                     (rest ? "resting" : "kept_running");
            benchmark::RegisterBenchmark(name.c_str(), [&server, rest, mic](benchmark::State &state) {
                measureIdle(state, server, rest, mic);
            })->Iterations(1)->Unit(benchmark::kSecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
