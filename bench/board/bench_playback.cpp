// From a key press to sound: the time from a key-down reaching the key
// monitor to the first sample of the new sound being handed to the output
// device, measured on a device that consumes samples in real time (a
// PulseAudio server with a null sink, started here for the purpose), and the
// cost of a key press on a 10,000-sound library.
//
// With the virtual microphone on: key press to the sound's first sample in a
// recording of "Vornelle 麦克风", and the delay from a microphone into it
// (a burst played into a null sink whose monitor, remapped, is the
// microphone; recorded both at the microphone and at "Vornelle 麦克风").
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
#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/keymonitor.h"
#include "audio/soundsource.h"
#include "audio/calltap.h"
#include "audio/pulsecontrol.h"
#include "audio/voice.h"
#include "audio/sdlfunctions.h"

#include <pulse/pulseaudio.h>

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
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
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
          boardState(store), player(store, dir.path(), output),
          monitor(store, boardState, player)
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
    BoardState boardState;
    BoardPlayer player;
    KeyMonitor monitor;
    QQuickWindow window;
};

// A press lands anywhere in the device's period, as a person's does: a
// bench that pressed at a fixed cadence would hit the same point of the
// period each time and report that point's latency, not the spread.
void atARandomPointOfThePeriod()
{
    static std::minstd_rand random(20261217);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5334));
}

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
        atARandomPointOfThePeriod();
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

// Records a device at the lowest latency the server gives and notes when
// the first loud sample after arm() was captured: its chunk's arrival, less
// the samples that follow it in the chunk.
class ArrivalWatch
{
public:
    explicit ArrivalWatch(const QString &source)
    {
        m_loop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(m_loop);
        pa_threaded_mainloop_lock(m_loop);
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "bench-watch");
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_unlock(m_loop);
        for (int i = 0; i < 500 && state() != PA_CONTEXT_READY; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pa_threaded_mainloop_lock(m_loop);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
        m_stream = pa_stream_new(m_context, "bench-watch", &spec, nullptr);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = 48 * 4; // a millisecond
        pa_stream_set_read_callback(m_stream, &ArrivalWatch::readable, this);
        pa_stream_connect_record(m_stream, source.toUtf8().constData(), &attr,
                                 PA_STREAM_ADJUST_LATENCY);
        pa_threaded_mainloop_unlock(m_loop);
    }
    ~ArrivalWatch()
    {
        pa_threaded_mainloop_lock(m_loop);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    void arm()
    {
        m_seenTicks.store(0);
        m_armed.store(true);
    }
    std::optional<Clock::time_point> seen() const
    {
        const Clock::rep ticks = m_seenTicks.load();
        if (ticks == 0)
            return std::nullopt;
        return Clock::time_point(Clock::duration(ticks));
    }
    std::optional<Clock::time_point> waitSeen(int ms) const
    {
        for (int i = 0; i < ms && !seen(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return seen();
    }

private:
    pa_context_state_t state()
    {
        pa_threaded_mainloop_lock(m_loop);
        const pa_context_state_t s = pa_context_get_state(m_context);
        pa_threaded_mainloop_unlock(m_loop);
        return s;
    }

    static void readable(pa_stream *stream, size_t, void *self)
    {
        auto *watch = static_cast<ArrivalWatch *>(self);
        const Clock::time_point now = Clock::now();
        const void *data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 &&
               bytes > 0) {
            if (data && watch->m_armed.load()) {
                const auto *samples = static_cast<const float *>(data);
                const size_t n = bytes / sizeof(float);
                for (size_t i = 0; i < n; ++i) {
                    if (std::abs(samples[i]) > 0.02f) {
                        const auto after = std::chrono::microseconds((n - i) * 1000000 / 48000);
                        watch->m_seenTicks.store((now - after).time_since_epoch().count());
                        watch->m_armed.store(false);
                        break;
                    }
                }
            }
            pa_stream_drop(stream);
        }
    }

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::atomic<bool> m_armed{false};
    std::atomic<Clock::rep> m_seenTicks{0};
};

// The virtual microphone on, carrying the bench's microphone; off again
// when it goes.
struct VirtualMic
{
    explicit VirtualMic(AudioOutput &output) : m_output(output)
    {
        m_output.setCallTap(&tap);
        control.start(output.rate());
        control.setVirtualMic(true, QStringLiteral("bench_mic"));
        for (int i = 0; i < 500 && control.micState() != PulseControl::MicState::On; ++i)
            settle(10);
        settle(500);
    }
    ~VirtualMic()
    {
        control.setVirtualMic(false, {});
        settle(300);
        m_output.setCallTap(nullptr);
    }
    bool isOn() const { return control.micState() == PulseControl::MicState::On; }

    AudioOutput &m_output;
    CallTap tap;
    PulseControl control{&tap};
};

// A short loud burst into the bench's microphone.
void burstIntoMic()
{
    static const QByteArray burst = [] {
        QByteArray bytes(4800 * int(sizeof(float)), Qt::Uninitialized);
        auto *samples = reinterpret_cast<float *>(bytes.data());
        for (int i = 0; i < 4800; ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 1000 * i / 48000.0));
        return bytes;
    }();
    QProcess pacat;
    pacat.start(QStringLiteral("pacat"),
                {"--raw", "--format=float32le", "--channels=1", "--rate=48000",
                 "--latency-msec=5", "-d", "bench_mic_in"});
    pacat.waitForStarted();
    pacat.write(burst);
    pacat.closeWriteChannel();
    pacat.waitForFinished(3000);
}

// The do-nothing reference: SDL's default device on the same server (its
// driver as SDL_AUDIODRIVER says), silent until armed, then a loud tone. A
// press here is the arming; what it measures is all the server and the
// driver add, with no board in the way.
class SdlReference
{
public:
    SdlReference()
    {
        const SdlFunctions *sdl = sdlFunctions();
        if (!sdl || sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        SDL_AudioSpec wanted{};
        wanted.freq = 48000;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 256;
        wanted.callback = &SdlReference::callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        m_id = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_id != 0) {
            sdl->SDL_PauseAudioDevice(m_id, 0);
            m_driver = sdl->SDL_GetCurrentAudioDriver();
        }
    }
    ~SdlReference()
    {
        if (const SdlFunctions *sdl = sdlFunctions()) {
            if (m_id != 0)
                sdl->SDL_CloseAudioDevice(m_id);
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    bool isOpen() const { return m_id != 0; }
    std::string driver() const { return m_driver; }
    void arm(bool on) { m_playing.store(on); }

private:
    static void SDLCALL callback(void *self, Uint8 *stream, int bytes)
    {
        auto *reference = static_cast<SdlReference *>(self);
        auto *out = reinterpret_cast<float *>(stream);
        const int frames = bytes / 8;
        const bool on = reference->m_playing.load();
        for (int i = 0; i < frames; ++i) {
            const float s = on ? 0.5f * float(std::sin(2 * M_PI * 440 * double(reference->m_phase++) / 48000)) : 0.0f;
            out[2 * i] = out[2 * i + 1] = s;
        }
        if (!on)
            reference->m_phase = 0;
    }

    SDL_AudioDeviceID m_id = 0;
    std::string m_driver;
    std::atomic<bool> m_playing{false};
    long m_phase = 0;
};

// Press (whatever that is) to the first loud sample recorded from the
// output device's monitor, over several presses; quiet first between them.
void measureHeard(benchmark::State &state, ArrivalWatch &watch,
                  const std::function<void()> &press, const std::function<void()> &quiet,
                  int quietMs)
{
    std::vector<double> ms;
    for (auto _ : state) {
        quiet();
        settle(quietMs);
        atARandomPointOfThePeriod();
        watch.arm();
        const Clock::time_point pressed = Clock::now();
        press();
        const auto seen = watch.waitSeen(3000);
        if (!seen) {
            state.SkipWithError("the sound was not heard on the output");
            return;
        }
        const double latency = std::chrono::duration<double, std::milli>(*seen - pressed).count();
        state.SetIterationTime(latency / 1000.0);
        ms.push_back(latency);
    }
    quiet();
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p99_ms"] = quantile(ms, 0.99);
    state.counters["max_ms"] = quantile(ms, 1.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PulseServer pulse({QStringLiteral("module-null-sink sink_name=vornelle_bench rate=48000"),
                       // the microphone: what is played into bench_mic_in
                       QStringLiteral("module-null-sink sink_name=bench_mic_in rate=48000"),
                       QStringLiteral("module-remap-source source_name=bench_mic "
                                      "master=bench_mic_in.monitor")});
    pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("vornelle_bench")});
    // On PipeWire, its PulseAudio side (VORNELLE_BENCH_SDL_DRIVER=pulseaudio);
    // with VORNELLE_AUDIO_OUTPUT=sdl, SDL's driver as the board had it
    // before it spoke the servers' own APIs.
    if (qEnvironmentVariableIsSet("VORNELLE_BENCH_SDL_DRIVER"))
        qputenv("SDL_AUDIODRIVER", qgetenv("VORNELLE_BENCH_SDL_DRIVER"));
    benchmark::AddCustomContext("server", pulse.kind() == PulseServer::Kind::PipeWire
                                              ? "PipeWire (private)"
                                              : "PulseAudio (private)");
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
    QTemporaryDir keptSounds;
    const QDir soundDir(QStringLiteral(VORNELLE_DATA_DIR "/Sound"));
    for (const QString &name : soundDir.entryList(QDir::Files, QDir::Name))
        builtIn.append(soundDir.filePath(name));
    if (!builtIn.isEmpty()) {
        benchmark::RegisterBenchmark("press_to_sound/built_in_first_press_after_warm_up",
                                     [&](benchmark::State &state) {
                                         // As the board does: the rest of a
                                         // longer sound kept on disk, its head
                                         // in memory the shorter one that covers
                                         // reading the rest.
                                         output.sounds().keepOnDisk(keptSounds.path());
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

    // A 3 s sound from its first frame, and the same sound trimmed to play
    // from 1.5 s to 2.5 s, each pressed once warm-up has kept its head: a
    // trimmed sound keeps the head of what is heard, so both start alike.
    for (const bool trimmed : {false, true}) {
        const std::string name = trimmed ? "press_to_sound/trimmed_3s_mp3_after_warm_up"
                                         : "press_to_sound/whole_3s_mp3_after_warm_up";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [&, trimmed](benchmark::State &state) {
                const QString three = sounds.path(QStringLiteral("three.mp3"));
                SoundOptions options;
                if (trimmed) {
                    options.startMs = 1500;
                    options.endMs = 2500;
                }
                rig.player.setOptionsOf(QStringLiteral("HOT"), options);
                QList<SoundSource::TrimmedStart> starts;
                if (trimmed)
                    starts.append({three, options.startMs});
                output.sounds().warm({three}, true, starts);
                while (!output.sounds().isWarmIdle())
                    settle(100);
                measure(state, rig, [&](int) { return three; }, 80);
                rig.player.setOptionsOf(QStringLiteral("HOT"), SoundOptions{});
            })
            ->Iterations(presses)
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

    // Key press to the first sample heard on the output device (its
    // monitor), as the reference above: with sounds a moment before, and
    // after 10 s of nothing (an output that rests has stopped by then).
    std::unique_ptr<ArrivalWatch> heard;
    const auto pressAndHear = [&](int quietMs) {
        return [&, quietMs](benchmark::State &state) {
            if (!heard) {
                heard = std::make_unique<ArrivalWatch>(QStringLiteral("vornelle_bench.monitor"));
                settle(1000);
            }
            rig.bind(sounds.shortClip);
            rig.press();
            settle(700);
            QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            int rested = 0;
            measureHeard(
                state, *heard,
                [&] {
                    rested += output.isResting() ? 1 : 0;
                    QCoreApplication::sendEvent(&rig.window, &event);
                },
                [&] { rig.player.stop(); }, quietMs);
            state.counters["presses_on_a_resting_output"] = rested;
        };
    };
    // The reference, on SDL's own device next to the board's (SDL opens as
    // many as asked), measured the same way.
    benchmark::RegisterBenchmark("heard_on_the_output/sdl_reference",
                                 [&](benchmark::State &state) {
                                     if (!heard) {
                                         heard = std::make_unique<ArrivalWatch>(
                                             QStringLiteral("vornelle_bench.monitor"));
                                         settle(1000);
                                     }
                                     SdlReference reference;
                                     if (!reference.isOpen()) {
                                         state.SkipWithError("SDL opened no device");
                                         return;
                                     }
                                     state.SetLabel(reference.driver());
                                     settle(1000);
                                     measureHeard(
                                         state, *heard, [&] { reference.arm(true); },
                                         [&] { reference.arm(false); }, 150);
                                 })
        ->Iterations(100)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("heard_on_the_output/board", pressAndHear(150))
        ->Iterations(100)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("heard_on_the_output/board_after_10s_idle", pressAndHear(10000))
        ->Iterations(6)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("press_to_sound/cached_short_clip_after_10s_idle",
                                 [&](benchmark::State &state) {
                                     rig.bind(sounds.shortClip);
                                     settle(10000);
                                     int rested = 0;
                                     measure(
                                         state, rig, [&](int) { return sounds.shortClip; }, 10000,
                                         [&] { rested += output.isResting() ? 1 : 0; });
                                     state.counters["presses_on_a_resting_output"] = rested;
                                 })
        ->Iterations(6)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    // The user's output with the virtual microphone on: the call side's copy
    // is made at the end of each period.
    std::unique_ptr<VirtualMic> mic;
    benchmark::RegisterBenchmark("virtual_mic/press_to_sound_on_the_output",
                                 [&](benchmark::State &state) {
                                     mic = std::make_unique<VirtualMic>(output);
                                     if (!mic->isOn()) {
                                         state.SkipWithError("no virtual microphone");
                                         return;
                                     }
                                     rig.bind(sounds.shortClip);
                                     measure(
                                         state, rig, [&](int) { return sounds.shortClip; }, 20);
                                 })
        ->Iterations(presses)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    // Key press to the first sample recorded from "Vornelle 麦克风".
    benchmark::RegisterBenchmark(
        "virtual_mic/press_to_sound_in_the_call",
        [&](benchmark::State &state) {
            if (!mic || !mic->isOn()) {
                state.SkipWithError("no virtual microphone");
                return;
            }
            ArrivalWatch watch(PulseControl::virtualMicName());
            settle(500);
            rig.bind(sounds.shortClip);
            std::vector<double> ms;
            for (auto _ : state) {
                rig.player.stop();
                settle(150); // silence in the call before the press
                atARandomPointOfThePeriod();
                watch.arm();
                const Clock::time_point pressed = Clock::now();
                QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
                QCoreApplication::sendEvent(&rig.window, &event);
                const auto seen = watch.waitSeen(2000);
                if (!seen) {
                    state.SkipWithError("the sound never reached the call");
                    return;
                }
                const double latency =
                    std::chrono::duration<double, std::milli>(*seen - pressed).count();
                state.SetIterationTime(latency / 1000.0);
                ms.push_back(latency);
            }
            rig.player.stop();
            state.counters["median_ms"] = quantile(ms, 0.5);
            state.counters["p99_ms"] = quantile(ms, 0.99);
            state.counters["max_ms"] = quantile(ms, 1.0);
        })
        ->Iterations(100)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    // A steady tone played for seconds, recorded on the user's output and in
    // the call: how often each breaks (a short call-side buffer must not buy
    // its speed with dropouts).
    benchmark::RegisterBenchmark(
        "virtual_mic/breaks_in_a_steady_tone",
        [&](benchmark::State &state) {
            if (!mic || !mic->isOn()) {
                state.SkipWithError("no virtual microphone");
                return;
            }
            rig.player.stop();
            constexpr double hz = 440;
            constexpr double seconds = 5;
            auto pcm = std::make_shared<PcmBuffer>();
            const size_t frames = size_t(seconds * output.rate());
            pcm->samples.resize(frames * 2);
            for (size_t i = 0; i < frames; ++i)
                pcm->samples[2 * i] = pcm->samples[2 * i + 1] =
                    0.5f * float(std::sin(2 * M_PI * hz * double(i) / output.rate()));
            int inCall = 0;
            int onOutput = 0;
            for (auto _ : state) {
                Recorder call(PulseControl::virtualMicName());
                Recorder speakers(QStringLiteral("vornelle_bench.monitor"));
                for (Recorder *recorder : {&call, &speakers}) {
                    recorder->start();
                    recorder->waitForData();
                }
                output.start(std::make_shared<BufferVoice>(pcm));
                settle(int(seconds * 1000) + 500);
                inCall += Recorder::breaksInTone(call.stop(), hz);
                onOutput += Recorder::breaksInTone(speakers.stop(), hz);
            }
            state.counters["breaks_in_call"] = inCall;
            state.counters["breaks_on_output"] = onOutput;
            state.counters["seconds"] = seconds * double(state.iterations());
        })
        ->Iterations(2)
        ->Unit(benchmark::kSecond);

    // The microphone's delay into "Vornelle 麦克风": a burst seen at the
    // microphone, then in the call.
    benchmark::RegisterBenchmark(
        "virtual_mic/microphone_to_the_call",
        [&](benchmark::State &state) {
            if (!mic || !mic->isOn()) {
                state.SkipWithError("no virtual microphone");
                return;
            }
            ArrivalWatch atMic(QStringLiteral("bench_mic"));
            ArrivalWatch inCall(PulseControl::virtualMicName());
            settle(500);
            std::vector<double> ms;
            for (auto _ : state) {
                settle(200);
                atMic.arm();
                inCall.arm();
                burstIntoMic();
                const auto first = atMic.waitSeen(2000);
                const auto second = inCall.waitSeen(2000);
                if (!first || !second) {
                    state.SkipWithError("the burst was not heard");
                    return;
                }
                const double delay =
                    std::chrono::duration<double, std::milli>(*second - *first).count();
                state.SetIterationTime(std::max(delay, 0.0) / 1000.0);
                ms.push_back(delay);
            }
            state.counters["median_ms"] = quantile(ms, 0.5);
            state.counters["p99_ms"] = quantile(ms, 0.99);
            state.counters["max_ms"] = quantile(ms, 1.0);
            mic.reset();
        })
        ->Iterations(40)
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
    heard.reset();
    large.reset();
    mic.reset();
    return 0;
}
