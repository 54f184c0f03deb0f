// What mixing costs the audio thread: the CPU time SDL's audio thread spends
// per second of 48 kHz output (its callback is almost all it does), with one
// sound and with eight on top of each other, at full volume (the samples
// untouched) and at a lower one (every sample scaled).
//
// Run by hand: build/bench/audio/bench_mixer. The device is SDL's dummy
// driver, which calls the callback in real time without a sound card; the
// thread's CPU time is read from /proc (schedstat, in nanoseconds).
#include "audio/audiooutput.h"
#include "audio/soundsource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Nanoseconds the process's audio threads have run so far.
qint64 audioThreadNanoseconds()
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("SDLAudio"))
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// Percent of one core the audio thread used while `voices` sounds play.
double measure(AudioOutput &output, const QString &path, int voices, float gain)
{
    output.setMasterGain(gain);
    std::vector<std::shared_ptr<Voice>> playing;
    for (int i = 0; i < voices; ++i) {
        playing.push_back(output.sounds().prepare(path, nullptr));
        output.start(playing.back(), AudioOutput::Start::OnTop);
    }
    QThread::msleep(300); // past the ramp and the first periods
    const qint64 cpuFrom = audioThreadNanoseconds();
    QElapsedTimer wall;
    wall.start();
    QThread::sleep(5);
    const qint64 cpu = audioThreadNanoseconds() - cpuFrom;
    const qint64 elapsed = wall.nsecsElapsed();
    output.stopAll();
    QThread::msleep(100);
    QCoreApplication::processEvents();
    return 100.0 * double(cpu) / double(elapsed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
                  "sine=f=440:r=48000:d=30", "-ac", "2", "-c:a", "pcm_f32le", "-y", path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the test sound\n");
        return 1;
    }

    AudioOutput output;
    // Decoded into memory first, as a warmed sound is.
    output.sounds().warm({path});
    QThread::sleep(2);
    std::printf("device: %s, %d Hz, %d frames a period\n", qPrintable(output.driverName()),
                output.rate(), output.periodFrames());
    std::printf("%-8s %-12s %s\n", "voices", "volume", "audio thread CPU (% of one core)");
    for (const int voices : {0, 1, 8}) {
        for (const double percent : {100.0, 50.0}) {
            const double cpu =
                measure(output, path, voices, AudioOutput::gainOfVolume(percent));
            std::printf("%-8d %-12.0f %.3f\n", voices, percent, cpu);
            std::fflush(stdout);
        }
    }
    return 0;
}
