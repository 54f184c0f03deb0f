#pragma once

// A PulseAudio server of the benchmark's own, shared by the benchmarks that
// time sound reaching a real-time device.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

// A PulseAudio server of this process's own, with a null sink: it takes
// samples at the real rate, like a sound card, with no sound card needed.
class PulseServer
{
public:
    PulseServer()
    {
        const QString socket = m_runtime.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("pulseaudio"),
                        {"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no", "-L",
                         "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                         "module-null-sink sink_name=vornelle_bench rate=48000"});
        if (!m_process.waitForStarted(5000))
            return;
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
    }
    ~PulseServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool isRunning() const { return m_running; }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    bool m_running = false;
};
