#pragma once

// A PulseAudio server of the process's own, for the tests and benchmarks that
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

class PulseServer
{
public:
    // modules: what the server loads at start, each "name arguments"; the
    // default is one null sink, as the benchmarks use.
    explicit PulseServer(
        QStringList modules = {QStringLiteral("module-null-sink sink_name=vornelle_bench rate=48000")})
        : m_modules(std::move(modules))
    {
        start();
    }
    ~PulseServer() { stop(); }
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    bool isRunning() const { return m_running; }
    QString socketPath() const { return m_runtime.filePath(QStringLiteral("native")); }

    // Ends the server (as a crash or a restart of the desktop's would).
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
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
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socket) && waited.elapsed() < 10000 &&
               m_process.state() == QProcess::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_running = QFile::exists(socket);
        if (m_running) {
            qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
            qputenv("SDL_AUDIODRIVER", "pulseaudio");
        }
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

private:
    QStringList m_modules;
    QTemporaryDir m_runtime;
    QProcess m_process;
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
