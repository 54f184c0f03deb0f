#pragma once

// A PulseAudio server of the process's own (or PipeWire serving the same
// API), for the tests and benchmarks that
// need sound to reach a real-time device: null sinks take samples at the real
// rate like a sound card, module-sine-source stands in for a microphone, and
// parec records what any device carries. Nothing of the machine's own sound
// set-up is touched: the server lives in a temporary runtime folder and the
// process is pointed at it (PULSE_SERVER, and SDL told to use it).

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

class PulseServer
{
public:
    enum class Kind {
        PulseAudio,
        // pipewire, wireplumber and pipewire-pulse, on a session bus of
        // their own (no systemd); the modules are loaded through pactl.
        PipeWire,
    };
    // The kind the test run asks for: VORNELLE_TEST_AUDIO_SERVER=pipewire,
    // PulseAudio otherwise.
    static Kind kindOfRun()
    {
        return qEnvironmentVariable("VORNELLE_TEST_AUDIO_SERVER") == QLatin1String("pipewire")
                   ? Kind::PipeWire
                   : Kind::PulseAudio;
    }

    // modules: what the server loads at start, each "name arguments"; the
    // default is one null sink, as the benchmarks use.
    explicit PulseServer(
        QStringList modules = {QStringLiteral("module-null-sink sink_name=vornelle_bench rate=48000")},
        Kind kind = kindOfRun())
        : m_modules(std::move(modules)), m_kind(kind)
    {
        start();
    }
    ~PulseServer()
    {
        stop();
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(3000);
        }
    }
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    Kind kind() const { return m_kind; }
    // The server's processes (PipeWire: the daemon, its session manager and
    // its PulseAudio side), for measuring what they cost.
    QList<qint64> processIds() const
    {
        QList<qint64> ids;
        for (const QProcess *process : {&m_process, &m_session, &m_pulse}) {
            if (process->state() == QProcess::Running)
                ids.append(process->processId());
        }
        return ids;
    }
    bool isRunning() const { return m_running; }
    QString socketPath() const
    {
        return m_kind == Kind::PipeWire ? m_runtime.filePath(QStringLiteral("pulse/native"))
                                        : m_runtime.filePath(QStringLiteral("native"));
    }

    // Ends the server (as a crash or a restart of the desktop's would).
    void stop()
    {
        for (QProcess *process : {&m_pulse, &m_session, &m_process}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
        QFile::remove(socketPath());
        m_running = false;
    }

    // Starts it (again) on the same socket, with the same modules.
    bool start()
    {
        const QString socket = socketPath();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_runtime.path());
        if (m_kind == Kind::PipeWire)
            return startPipeWire(env);
        endWithUs(m_process);
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        QStringList args = {"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                            "-L",
                            "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"};
        for (const QString &module : std::as_const(m_modules))
            args << QStringLiteral("-L") << module;
        m_process.start(QStringLiteral("pulseaudio"), args);
        if (!m_process.waitForStarted(5000))
            return false;
        m_running = waitForFile(socket, m_process);
        if (m_running)
            pointHere("pulseaudio");
        return m_running;
    }

    // pactl against this server; its standard output, empty on failure.
    QString pactl(const QStringList &args) const
    {
        QProcess process;
        process.start(QStringLiteral("pactl"), args);
        if (!process.waitForFinished(5000) || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // How many loaded modules' lines mention text.
    int modulesMentioning(const QString &text) const
    {
        const QStringList lines =
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                .split(u'\n');
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const QString &line) { return line.contains(text); }));
    }

    // Unloads the first module whose line mentions text: a device unplugged.
    bool unloadModuleMentioning(const QString &text) const
    {
        const QString module =
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                .split(u'\n')
                .filter(text)
                .value(0)
                .section(u'\t', 0, 0);
        if (module.isEmpty())
            return false;
        pactl({QStringLiteral("unload-module"), module});
        return true;
    }

private:
    // A test or benchmark that dies (an abort, a crash) takes its server
    // with it instead of leaving it running.
    static void endWithUs(QProcess &process)
    {
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }

    static bool waitForFile(const QString &path, const QProcess &process, int ms = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(path) && waited.elapsed() < ms &&
               process.state() == QProcess::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return QFile::exists(path);
    }

    // The process (and the board's engine in it) reaches this server only.
    void pointHere(const char *sdlDriver)
    {
        qputenv("PULSE_SERVER", ("unix:" + socketPath()).toLocal8Bit());
        qputenv("SDL_AUDIODRIVER", sdlDriver);
        if (m_kind == Kind::PipeWire)
            qputenv("PIPEWIRE_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }

    bool startPipeWire(QProcessEnvironment env)
    {
        endWithUs(m_bus);
        if (m_bus.state() == QProcess::NotRunning) {
            // The session manager and the PulseAudio side look for a bus;
            // this one is theirs alone.
            m_bus.setStandardErrorFile(QProcess::nullDevice());
            m_bus.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1"),
                         QStringLiteral("--address=unix:path=") + m_runtime.filePath("bus")});
            if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
                return false;
            m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_runtime.path());
        env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env.remove(QStringLiteral("PULSE_RUNTIME_PATH")); // its socket goes in <runtime>/pulse
        env.remove(QStringLiteral("PULSE_SERVER"));
        for (QProcess *process : {&m_process, &m_session, &m_pulse}) {
            endWithUs(*process);
            process->setProcessEnvironment(env);
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(QProcess::nullDevice());
        }
        m_process.start(QStringLiteral("pipewire"), {});
        if (!m_process.waitForStarted(5000) ||
            !waitForFile(m_runtime.filePath(QStringLiteral("pipewire-0")), m_process))
            return false;
        m_session.start(QStringLiteral("wireplumber"), {});
        m_pulse.start(QStringLiteral("pipewire-pulse"), {});
        if (!m_pulse.waitForStarted(5000) || !waitForFile(socketPath(), m_pulse))
            return false;
        pointHere("pipewire");
        QElapsedTimer waited;
        waited.start();
        while (pactl({QStringLiteral("info")}).isEmpty() && waited.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const QString &module : std::as_const(m_modules))
            pactl(QStringList{QStringLiteral("load-module")} + module.split(u' '));
        // The session manager makes the first sink the default.
        const QString first = firstSinkName();
        while (!first.isEmpty() && waited.elapsed() < 8000 &&
               pactl({QStringLiteral("get-default-sink")}).trimmed() != first)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_running = true;
        return true;
    }

    QString firstSinkName() const
    {
        for (const QString &module : m_modules) {
            if (!module.startsWith(QLatin1String("module-null-sink")))
                continue;
            for (const QString &arg : module.split(u' ')) {
                if (arg.startsWith(QLatin1String("sink_name=")))
                    return arg.mid(10);
            }
        }
        return {};
    }

    QStringList m_modules;
    Kind m_kind;
    QTemporaryDir m_runtime;
    QProcess m_process; // pulseaudio, or pipewire
    QProcess m_session; // wireplumber
    QProcess m_pulse;   // pipewire-pulse
    QProcess m_bus;
    QString m_busAddress;
    bool m_running = false;
};

// Records a device (a source, or a sink's ".monitor") as mono float at 48 kHz
// with parec, from start() until stop().
class Recorder
{
public:
    explicit Recorder(const QString &source) : m_source(source) {}

    bool start()
    {
        // Straight into a file: nothing depends on who reads a pipe when.
        m_process.setStandardOutputFile(m_file.filePath(QStringLiteral("recording.raw")));
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("-d"), m_source, QStringLiteral("--raw"),
                         QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                         QStringLiteral("--rate=48000"), QStringLiteral("--latency-msec=10")});
        return m_process.waitForStarted(5000);
    }

    // Waits until samples arrive. A null sink that nothing plays on wakes
    // only every two seconds until it hears that someone records it.
    bool waitForData(int ms = 3000)
    {
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(m_file.filePath(QStringLiteral("recording.raw"))).size() == 0) {
            if (waited.elapsed() > ms)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The samples recorded.
    std::vector<float> stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        QFile file(m_file.filePath(QStringLiteral("recording.raw")));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
        return samples;
    }

    // Breaks in a recorded steady tone of hz: a pure sine obeys
    // x[n+1] = 2cos(w)x[n] - x[n-1], so a dropped or repeated stretch shows
    // as a jump in what is left over. Counts them between the tone's first
    // and last loud samples, its own edges left out.
    static int breaksInTone(const std::vector<float> &x, double hz)
    {
        const float loud = 0.02f;
        const size_t edge = 48; // a millisecond
        size_t first = 0;
        while (first < x.size() && std::abs(x[first]) < loud)
            ++first;
        size_t last = x.size();
        while (last > first && std::abs(x[last - 1]) < loud)
            --last;
        const float k = float(2 * std::cos(2 * M_PI * hz / 48000));
        int breaks = 0;
        for (size_t n = first + edge; n + edge + 1 < last; ++n) {
            if (std::abs(x[n + 1] - k * x[n] + x[n - 1]) > 0.01f) {
                ++breaks;
                n += edge; // one break, however many samples it spans
            }
        }
        return breaks;
    }

    static double rms(const std::vector<float> &samples)
    {
        double sum = 0;
        for (const float s : samples)
            sum += double(s) * s;
        return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    }

private:
    QString m_source;
    QTemporaryDir m_file;
    QProcess m_process;
};
