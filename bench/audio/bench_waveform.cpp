// What drawing a sound's waveform costs: the peaks of an hour-long MP3
// (decoded and folded into at most 2,000 pairs in one pass) against decoding
// it alone, in wall time and processor time, and how much the process's peak
// memory grows while it runs (it must not grow with the sound's length).
//
// Run by hand: build/bench/audio/bench_waveform [minutes]. The file is made
// with Debian's ffmpeg in a temporary folder first (about half a minute for
// an hour).
#include "audio/decoder.h"
#include "audio/decodermodule.h"
#include "audio/waveformpeaks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// The process's peak resident memory so far, in KiB (VmHWM).
qint64 peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak over from what is resident now (Linux 4.0 on).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Run
{
    double wall = 0;
    double cpu = 0;
    qint64 growthKib = 0;
};

template<typename Work>
Run measure(Work work)
{
    resetPeak();
    const qint64 before = peakResidentKib();
    const double cpu = processSeconds();
    QElapsedTimer wall;
    wall.start();
    work();
    return {double(wall.nsecsElapsed()) / 1e9, processSeconds() - cpu, peakResidentKib() - before};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.mp3"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("anoisesrc=d=%1:r=44100:a=0.3").arg(minutes * 60),
                  QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                  QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                  path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fputs("ffmpeg could not make the file\n", stderr);
        return 1;
    }
    decodermodule::preload();
    QString error;
    if (!Decoder::open(path, waveform::decodeRate, &error)) {
        std::fprintf(stderr, "cannot decode: %s\n", qPrintable(error));
        return 1;
    }

    const Run decodeOnly = measure([&] {
        auto decoder = Decoder::open(path, waveform::decodeRate, nullptr);
        std::vector<float> chunk(8192 * Decoder::channels);
        while (decoder->read(chunk.data(), 8192) == 8192) {
        }
    });
    qsizetype pairs = 0;
    qint64 lengthMs = 0;
    const Run peaks = measure([&] {
        const auto result = waveform::peaksOfFile(path);
        pairs = result ? result->bucketCount() : 0;
        lengthMs = result ? result->durationMs() : 0;
    });
    std::printf("%d-minute stereo MP3 (128 kbit/s), decoded at 48 kHz\n", minutes);
    std::printf("  decode only   %7.2f s wall  %7.2f s cpu  peak memory +%lld KiB\n",
                decodeOnly.wall, decodeOnly.cpu, static_cast<long long>(decodeOnly.growthKib));
    std::printf("  peaks         %7.2f s wall  %7.2f s cpu  peak memory +%lld KiB"
                "  (%lld pairs, %lld ms)\n",
                peaks.wall, peaks.cpu, static_cast<long long>(peaks.growthKib),
                static_cast<long long>(pairs), static_cast<long long>(lengthMs));
    std::printf("  folding costs %.1f%% on top of decoding\n",
                decodeOnly.cpu > 0 ? (peaks.cpu / decodeOnly.cpu - 1.0) * 100.0 : 0.0);
    return 0;
}
