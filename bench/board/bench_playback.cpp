// From a key press to sound: the time from a key-down reaching the key
// monitor to the first sample of the new sound being handed to the output
// device, measured on a device that consumes samples in real time (a
// PulseAudio server with a null sink, started here for the purpose), and the
// cost of a key press on a 10,000-sound library.
//
// Run by hand: build/bench/board/bench_playback. The sound files are made
// with ffmpeg on the first run and kept in <build>/bench-data (the hour-long
// one takes about half a minute to make).
#include "benchlibrary.h"
#include "eventloop.h"
#include "pulseserver.h"
#include "common/console.h"
#include "library/database.h"
#include "library/store.h"
#include "audio/audiooutput.h"
#include "board/avplayer.h"
#include "board/keymonitor.h"
#include "audio/soundsource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int presses = 200;

bool ffmpeg(const QStringList &args, const QString &out)
{
    if (QFile::exists(out))
        return true;
    // Written under another name first, so that an interrupted run leaves no
    // half a file behind to be taken for a whole one.
    const QFileInfo info(out);
    const QString partial = info.dir().filePath(QStringLiteral("partial-") + info.fileName());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-nostdin"} + args +
                                                QStringList{"-y", partial});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return false;
    return QFile::rename(partial, out);
}

// The sound files measured: made once, kept between runs.
struct Sounds
{
    explicit Sounds(const QString &folder) : dir(folder)
    {
        QDir().mkpath(dir);
        const QString tone = "sine=f=440:r=44100:d=%1";
        ok = ffmpeg({"-f", "lavfi", "-i", tone.arg(0.5), "-ac", "2", "-c:a", "libvorbis"},
                    path("short.ogg")) &&
             ffmpeg({"-f", "lavfi", "-i", tone.arg(3), "-ac", "2", "-c:a", "libmp3lame", "-b:a",
                     "128k"},
                    path("three.mp3")) &&
             ffmpeg({"-f", "lavfi", "-i", tone.arg(3), "-ac", "2", "-c:a", "aac", "-b:a", "128k"},
                    path("three.m4a")) &&
             ffmpeg({"-f", "lavfi", "-i", tone.arg(3600), "-ac", "2", "-c:a", "libmp3lame", "-b:a",
                     "64k"},
                    path("hour.mp3"));
        shortClip = path("short.ogg");
        hour = path("hour.mp3");
        // The cache knows a sound by its path: a copy under another name is
        // a sound never played before.
        for (int i = 0; ok && i < presses; ++i) {
            coldMp3.append(copyOf("three.mp3", i));
            coldM4a.append(copyOf("three.m4a", i));
        }
    }
    QString path(const QString &name) const { return dir + "/" + name; }
    QString copyOf(const QString &name, int i) const
    {
        const QString copy = path(QStringLiteral("copy%1-%2").arg(i).arg(name));
        if (!QFile::exists(copy))
            QFile::copy(path(name), copy);
        return copy;
    }

    QString dir;
    bool ok = false;
    QString shortClip, hour;
    QStringList coldMp3, coldM4a;
};

QString makeLibrary(const QString &path, int size)
{
    // The sound under test comes last: the longest search for its key.
    writeBenchLibrary(path, size, "HOT", "A");
    return path;
}

double rssMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}


// A library, the player on the shared device, the key monitor watching the
// application, and a window for key events to arrive at.
struct Rig
{
    Rig(AudioOutput &output, int librarySize)
        : db(makeLibrary(dir.filePath(QStringLiteral("Vornelle.db")), librarySize)), store(db),
          player(store, dir.path(), output), monitor(store, player)
    {
        monitor.installKeyMonitor();
        window.resize(200, 100);
    }

    void bind(const QString &src)
    {
        Music music = *store.musicById(QStringLiteral("HOT"));
        music.src = src;
        if (!store.updateMusic(music))
            qFatal("could not bind the sound under test");
    }

    // Presses the key bound to the sound under test; returns milliseconds from
    // the key event to the first sample handed to the device.
    double press(int key = Qt::Key_A)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        const Clock::time_point pressed = Clock::now();
        QCoreApplication::sendEvent(&window, &event);
        mainThreadMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        // The file is opened off the main thread; the main thread's event
        // loop hands the ready sound to the device, so it keeps running here.
        AudioPlayer *started = player.pendingPlayer();
        const Clock::time_point deadline = pressed + std::chrono::seconds(3);
        // The device's own timestamp is what counts, so polling gently loses
        // nothing and leaves the cores to the audio threads.
        while (started && !started->firstFrameTime() && Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (started->firstFrameTime())
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!started || !started->firstFrameTime())
            return NAN;
        return std::chrono::duration<double, std::milli>(*started->firstFrameTime() - pressed)
            .count();
    }

    // How long each press kept the main thread (the key handler's return).
    std::vector<double> mainThreadMs;
    QTemporaryDir dir;
    Database db;
    Store store;
    AVPlayer player;
    KeyMonitor monitor;
    QQuickWindow window;
};

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[std::min(values.size() - 1, size_t(q * values.size()))];
}

// One press per iteration; setUp runs before each press, untimed.
void measure(benchmark::State &state, Rig &rig, const std::function<QString(int)> &soundFor,
             int settleMs, const std::function<void()> &setUp = {})
{
    std::vector<double> ms;
    rig.mainThreadMs.clear();
    int i = 0;
    for (auto _ : state) {
        rig.bind(soundFor(i++));
        if (setUp)
            setUp();
        const double latency = rig.press();
        if (std::isnan(latency)) {
            state.SkipWithError("the sound did not start");
            return;
        }
        state.SetIterationTime(latency / 1000.0);
        ms.push_back(latency);
        // Let the rest of the sound decode before the next press.
        settle(settleMs);
    }
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p99_ms"] = quantile(ms, 0.99);
    state.counters["max_ms"] = quantile(ms, 1.0);
    state.counters["main_median_ms"] = quantile(rig.mainThreadMs, 0.5);
    state.counters["main_p99_ms"] = quantile(rig.mainThreadMs, 0.99);
    rig.mainThreadMs.clear();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PulseServer pulse;
    QGuiApplication app(argc, argv);
    console::setSink([](const QString &) {}); // the console lines cost nothing to show here

    const QString dataDir =
        qEnvironmentVariableIsSet("VORNELLE_BENCH_DATA")
            ? qEnvironmentVariable("VORNELLE_BENCH_DATA")
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../../bench-data");
    std::fprintf(stderr, "Making the sound files in %s (once)...\n", qPrintable(dataDir));
    const Sounds sounds(QDir::cleanPath(dataDir));
    if (!sounds.ok) {
        std::fprintf(stderr, "ffmpeg could not make the sound files\n");
        return 1;
    }

    AudioOutput output;
    const QString device =
        QStringLiteral("%1, %2 Hz, %3 frames a period (%4 ms)%5")
            .arg(output.driverName())
            .arg(output.rate())
            .arg(output.periodFrames())
            .arg(1000.0 * output.periodFrames() / output.rate(), 0, 'f', 2)
            .arg(pulse.isRunning() ? QString() : QStringLiteral(" - NOT a real-time device"));
    benchmark::AddCustomContext("device", device.toStdString());
    // The device's first second is uneven while the server starts the stream.
    settle(2000);

    Rig rig(output, 1);
    // Made when its turn comes: the newest key monitor sees a key first, and
    // each rig's monitor would take the other's keys.
    std::unique_ptr<Rig> large;

    benchmark::RegisterBenchmark("press_to_sound/cached_short_clip",
                                 [&](benchmark::State &state) {
                                     rig.bind(sounds.shortClip);
                                     rig.press();
                                     settle(700); // played once, so kept
                                     measure(
                                         state, rig, [&](int) { return sounds.shortClip; }, 20);
                                 })
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    // Every built-in sound, each pressed for the first time once the
    // background warm-up has made them ready (whole or their head).
    QStringList builtIn;
    const QDir soundDir(QStringLiteral(VORNELLE_DATA_DIR "/Sound"));
    for (const QString &name : soundDir.entryList(QDir::Files, QDir::Name))
        builtIn.append(soundDir.filePath(name));
    if (!builtIn.isEmpty()) {
        benchmark::RegisterBenchmark("press_to_sound/built_in_first_press_after_warm_up",
                                     [&](benchmark::State &state) {
                                         output.sounds().warm(builtIn);
                                         while (!output.sounds().isWarmIdle())
                                             settle(100);
                                         state.counters["cache_MB"] =
                                             double(output.sounds().cache().usedBytes()) / 1e6;
                                         measure(
                                             state, rig,
                                             [&](int i) { return builtIn.at(i % builtIn.size()); },
                                             100);
                                     })
            ->Iterations(builtIn.size())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::RegisterBenchmark("press_to_sound/cold_3s_mp3",
                                 [&](benchmark::State &state) {
                                     measure(
                                         state, rig, [&](int i) { return sounds.coldMp3.at(i); },
                                         80);
                                 })
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("press_to_sound/cold_3s_m4a",
                                 [&](benchmark::State &state) {
                                     measure(
                                         state, rig, [&](int i) { return sounds.coldM4a.at(i); },
                                         80);
                                 })
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("press_to_sound/cold_60min_mp3",
                                 [&](benchmark::State &state) {
                                     rig.player.stop();
                                     settle(200);
                                     malloc_trim(0);
                                     const double before = rssMegabytes();
                                     double peak = before;
                                     measure(
                                         state, rig, [&](int) { return sounds.hour; }, 40,
                                         [&] { peak = std::max(peak, rssMegabytes()); });
                                     // Memory while the hour plays on.
                                     settle(2000);
                                     peak = std::max(peak, rssMegabytes());
                                     state.counters["rss_growth_MB"] = peak - before;
                                     state.counters["rss_MB"] = peak;
                                 })
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("press_to_sound/replacing_a_playing_sound",
                                 [&](benchmark::State &state) {
                                     rig.bind(sounds.shortClip);
                                     rig.press();
                                     settle(700);
                                     measure(
                                         state, rig, [&](int) { return sounds.shortClip; }, 0,
                                         [&] {
                                             // Something else is playing when the key goes down.
                                             rig.bind(sounds.coldMp3.at(0));
                                             rig.press();
                                             settle(30);
                                             rig.bind(sounds.shortClip);
                                         });
                                 })
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    // The main thread's share of a key press on a large library: the search
    // through all 10,000 sounds, the marks, and starting a kept sound.
    benchmark::RegisterBenchmark("key_handling/10000_sounds/bound_to_the_last",
                                 [&](benchmark::State &state) {
                                     rig.player.stop();
                                     large = std::make_unique<Rig>(output, 10000);
                                     large->bind(sounds.shortClip);
                                     large->press();
                                     settle(700);
                                     QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
                                     for (auto _ : state) {
                                         QCoreApplication::sendEvent(&large->window, &event);
                                         state.PauseTiming();
                                         QCoreApplication::processEvents();
                                         state.ResumeTiming();
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark("key_handling/10000_sounds/bound_to_none", [&](benchmark::State
                                                                                    &state) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        for (auto _ : state)
            QCoreApplication::sendEvent(&large->window, &event);
    })->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    large.reset();
    return 0;
}
