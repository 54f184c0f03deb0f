// Control from outside the window, timed to the first sample on a real-time
// device (the PulseAudio null sink of pulseserver.h):
//  - in_window_key: the key event at the window, as bench_playback times it;
//  - global_hotkey: Ctrl+Alt+A pressed through XTest on an X server of the
//    benchmark's own, grabbed by the board, to the first sample;
//  - command_line: `vornelle play A` started as a process, talking over a
//    private session bus to the board in this process, to the first sample.
// All play the same kept (cached) short clip.
//  - flood/key_during_5000_plays: 5,000 Play calls sent at once over the bus
//    by another connection, without waiting for answers, while a key press is
//    queued to the window every 5 ms; each press is timed from its queueing
//    to the moment the application's event filters see it (the key
//    monitor's turn), until every call is answered. Reported: the presses'
//    median and worst wait, and how long the flood took to be answered.
//
// Run by hand: build/bench/board/bench_control.
#include "benchlibrary.h"
#include "eventloop.h"
#include "pulseserver.h"
#include "app/boardservice.h"
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/boardcontrol.h"
#include "board/globalhotkeys.h"
#include "board/keycodes.h"
#include "board/keymonitor.h"
#include "board/x11hotkeys.h"
#include "common/console.h"
#include "library/database.h"
#include "library/store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int presses = 100;

// A helper process that runs until the benchmark ends.
class Server
{
public:
    Server(const QString &program, const QStringList &arguments)
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        m_process.waitForStarted(5000);
    }
    ~Server()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};


QString makeLibrary(const QString &path, int size)
{
    writeBenchLibrary(path, size, "HOT", "A");
    return path;
}

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[std::min(values.size() - 1, size_t(q * values.size()))];
}

struct Board
{
    Board(AudioOutput &output, const QString &sound)
        : db(makeLibrary(dir.filePath(QStringLiteral("Vornelle.db")), 1)), store(db),
          boardState(store), player(store, dir.path(), output),
          monitor(store, boardState, player),
          control(store, player, monitor)
    {
        monitor.installKeyMonitor();
        Music music = *store.musicById(QStringLiteral("HOT"));
        music.src = sound;
        if (!store.updateMusic(music))
            qFatal("could not point the hotkeyed sound at %s", qPrintable(sound));
    }
    QTemporaryDir dir;
    Database db;
    Store store;
    BoardState boardState;
    BoardPlayer player;
    KeyMonitor monitor;
    BoardControl control;
    QQuickWindow window;
};

// Set by the console line every play prints as it is asked for a sound.
bool s_asked = false;

// Milliseconds from `trigger` to the first sample of the sound it started;
// the event loop runs meanwhile, as the board's would.
double timeToSound(BoardPlayer &player, const std::function<void()> &trigger)
{
    s_asked = false;
    const Clock::time_point pressed = Clock::now();
    trigger();
    const Clock::time_point deadline = pressed + std::chrono::seconds(5);
    while (!s_asked && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // The file is opened off the main thread; the event loop hands the ready
    // sound to the device, so it keeps running while we wait.
    AudioPlayer *playing = player.pendingPlayer() ? player.pendingPlayer() : player.player();
    while (s_asked && playing && !playing->firstFrameTime() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (playing->firstFrameTime())
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (!s_asked || !playing || !playing->firstFrameTime())
        return NAN;
    return std::chrono::duration<double, std::milli>(*playing->firstFrameTime() - pressed).count();
}

void measure(benchmark::State &state, BoardPlayer &player, const std::function<void()> &trigger,
             const std::function<void()> &setUp = {})
{
    std::vector<double> ms;
    for (auto _ : state) {
        if (setUp)
            setUp();
        const double latency = timeToSound(player, trigger);
        if (std::isnan(latency)) {
            state.SkipWithError("the sound did not start");
            return;
        }
        state.SetIterationTime(latency / 1000.0);
        ms.push_back(latency);
        settle(30);
    }
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p99_ms"] = quantile(ms, 0.99);
    state.counters["max_ms"] = quantile(ms, 1.0);
}

// When the application's event filters last saw a key press reach a window
// (installed after the key monitor, it sees each press just before it).
class KeySeen : public QObject
{
public:
    std::optional<Clock::time_point> at;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            at = Clock::now();
        return false;
    }
};

QString freeDisplay()
{
    for (int n = 240; n < 340; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PulseServer pulse;
    // A private session bus, so that the command line finds this board.
    Server bus(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address")});
    bus.process().waitForReadyRead(5000);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.process().readLine().trimmed());
    const QString display = freeDisplay();
    Server xvfb(QStringLiteral("Xvfb"), {display, QStringLiteral("-noreset"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1))
           && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    QGuiApplication app(argc, argv);
    console::setSink([](const QString &line) {
        if (line.startsWith(QStringLiteral("音乐路径1: ")))
            s_asked = true;
    });

    // A short clip, kept in memory after its first play.
    QTemporaryDir data;
    const QString clip = data.filePath(QStringLiteral("clip.wav"));
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=440:duration=0.5", "-ac", "2", "-ar", "48000", clip});

    AudioOutput output;
    benchmark::AddCustomContext(
        "device", QStringLiteral("%1, %2 Hz, %3 frames a period%4")
                      .arg(output.driverName())
                      .arg(output.rate())
                      .arg(output.periodFrames())
                      .arg(pulse.isRunning() ? QString() : QStringLiteral(" - NOT real-time"))
                      .toStdString());
    settle(2000);

    Board board(output, clip);
    GlobalHotkeys hotkeys(board.store, board.boardState, board.monitor, board.player,
                          X11HotkeyGrabber::connectToDisplay(display.toLatin1()));
    hotkeys.setEnabled(true);
    if (!hotkeys.isAvailable() || !hotkeys.conflicts().isEmpty())
        std::fprintf(stderr, "global hotkeys on %s: %s %s\n", qPrintable(display),
                     qPrintable(hotkeys.problem()), qPrintable(hotkeys.conflicts().join(u' ')));
    BoardService service(board.control);
    const bool published = boardbus::claimName(QDBusConnection::sessionBus())
                               == boardbus::Claim::Owner
                           && service.publish(QDBusConnection::sessionBus());
    board.player.playMusic(QStringLiteral("HOT"));
    settle(700);

    benchmark::RegisterBenchmark("to_sound/in_window_key", [&](benchmark::State &state) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        measure(state, board.player, [&] { QCoreApplication::sendEvent(&board.window, &event); });
    })->Iterations(presses)->UseManualTime()->Unit(benchmark::kMillisecond);

    xcb_connection_t *keyboard = xcb_connect(display.toLatin1().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(keyboard)).data->root;
    const auto key = [&](xcb_keycode_t code, bool down) {
        xcb_test_fake_input(keyboard, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                            XCB_CURRENT_TIME, root, 0, 0, 0);
    };
    constexpr xcb_keycode_t control = 37, alt = 64;
    const auto letter = xcb_keycode_t(*keycodes::xkbKeycodeOfName(QStringLiteral("A")));
    benchmark::RegisterBenchmark("to_sound/global_hotkey", [&](benchmark::State &state) {
        // Each press as a person makes it: modifiers down, the key, all up.
        // The clock starts as the key goes down. One untimed press first:
        // the server's first XTest input switches keyboards, and may drop it.
        for (const bool down : {true, false}) {
            key(control, down);
            key(alt, down);
            key(letter, down);
        }
        xcb_flush(keyboard);
        settle(300);
        measure(state, board.player, [&] {
            key(letter, true);
            xcb_flush(keyboard);
        }, [&] {
            key(letter, false);
            key(alt, false);
            key(control, false);
            key(control, true);
            key(alt, true);
            xcb_flush(keyboard);
            settle(5);
        });
        key(letter, false);
        key(alt, false);
        key(control, false);
        xcb_flush(keyboard);
    })->Iterations(presses)->UseManualTime()->Unit(benchmark::kMillisecond);

    const QString vornelle =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/vornelle"));
    benchmark::RegisterBenchmark("to_sound/command_line_play", [&](benchmark::State &state) {
        if (!published) {
            state.SkipWithError("could not own the name on the private bus");
            return;
        }
        std::vector<std::unique_ptr<QProcess>> commands;
        measure(state, board.player, [&] {
            commands.push_back(std::make_unique<QProcess>());
            commands.back()->setStandardOutputFile(QProcess::nullDevice());
            commands.back()->start(vornelle, {QStringLiteral("play"), QStringLiteral("A")});
        });
        for (const auto &command : commands)
            command->waitForFinished();
    })->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("flood/key_during_5000_plays", [&](benchmark::State &state) {
        if (!published) {
            state.SkipWithError("could not own the name on the private bus");
            return;
        }
        KeySeen seen;
        app.installEventFilter(&seen);
        constexpr int flood = 5000;
        std::vector<double> waits;
        std::vector<double> floods;
        for (auto _ : state) {
            std::atomic<bool> answered = false;
            const Clock::time_point started = Clock::now();
            std::thread sender([&answered] {
                const QString name = QStringLiteral("flood");
                QDBusConnection bus =
                    QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
                QDBusMessage play = QDBusMessage::createMethodCall(
                    boardbus::serviceName(), boardbus::objectPath(), boardbus::serviceName(),
                    QStringLiteral("Play"));
                play.setArguments({QStringLiteral("HOT")});
                std::vector<QDBusPendingCall> calls;
                calls.reserve(flood);
                for (int i = 0; i < flood; ++i)
                    calls.push_back(bus.asyncCall(play, 120000));
                for (QDBusPendingCall &call : calls)
                    call.waitForFinished();
                QDBusConnection::disconnectFromBus(name);
                answered = true;
            });
            double worst = 0;
            while (!answered) {
                seen.at.reset();
                const Clock::time_point queued = Clock::now();
                QCoreApplication::postEvent(
                    &board.window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
                while (!seen.at)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                const double waited =
                    std::chrono::duration<double, std::milli>(*seen.at - queued).count();
                waits.push_back(waited);
                worst = std::max(worst, waited);
                const Clock::time_point next = Clock::now() + std::chrono::milliseconds(5);
                while (Clock::now() < next && !answered)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            sender.join();
            floods.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            state.SetIterationTime(worst / 1000.0);
            settle(300);
        }
        app.removeEventFilter(&seen);
        state.counters["key_median_ms"] = quantile(waits, 0.5);
        state.counters["key_p99_ms"] = quantile(waits, 0.99);
        state.counters["key_max_ms"] = quantile(waits, 1.0);
        state.counters["presses"] = double(waits.size());
        state.counters["flood_answered_ms"] = quantile(floods, 0.5);
    })->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xcb_disconnect(keyboard);
    return 0;
}
