// The board window on a 10,000-sound library: time from a category switch or
// an edit-mode toggle to the next frame on screen. Runs on the platform given
// by QT_QPA_PLATFORM (offscreen when unset and there is no display).
#include "app/boardowner.h"
#include "benchlibrary.h"
#include "common/console.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// Loads the board's real QML window in this process and times how soon a change to it reaches the
// screen. main() sets up the platform, the library, the board and the window, and fills the two
// globals before any benchmark runs. Each iteration then makes its change through msToNextFrame(),
// reports that time by hand and calls settle() outside the reported time.
Q_IMPORT_QML_PLUGIN(VornellePlugin)

namespace {

QQuickWindow *g_window = nullptr;
BoardOwner *g_board = nullptr;

// Runs `change` and returns the milliseconds until the window has shown a
// frame after it; negative when no frame came.
template<typename Change>
double msToNextFrame(Change change)
{
    QEventLoop loop;
    QElapsedTimer timer;
    double elapsed = -1;
    // With a threaded render loop the signal comes from the render thread; having the loop as
    // context brings the handler to this thread, so the figure includes that hand-over.
    const auto connection = QObject::connect(g_window, &QQuickWindow::frameSwapped, &loop, [&] {
        elapsed = double(timer.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    // Gives up after 5 s, leaving elapsed at -1. Tied to the loop, a timer still pending goes away
    // with it and cannot disturb a later measurement.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // Started before the change, so the work done inside the call itself counts too.
    timer.start();
    change();
    loop.exec();
    QObject::disconnect(connection);
    return elapsed;
}

void settle()
{
    // Lets any frame already under way finish before the next measurement.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_SwitchCategory(benchmark::State &state)
{
    QObject *page = g_window->property("page").value<QObject *>();
    int next = 0;
    double worst = 0;
    for (auto _ : state) {
        // Steps before switching, so the first round goes to 1 and not to 0; after 16 comes 0
        // again.
        next = (next + 1) % 17;
        const double ms = msToNextFrame([&] { page->setProperty("typeIndex", next); });
        if (ms < 0) {
            state.SkipWithError("no frame after switching category");
            return;
        }
        // The library wants seconds: 12.5 ms is passed as 0.0125.
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        settle();
    }
    state.counters["worst_ms"] = worst;
    page->setProperty("typeIndex", 0);
}

void BM_ToggleEditMode(benchmark::State &state)
{
    BoardState *boardState = g_board->state();
    double worst = 0;
    for (auto _ : state) {
        const double ms = msToNextFrame([&] { boardState->toggleEditMode(); });
        if (ms < 0) {
            state.SkipWithError("no frame after toggling edit mode");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        settle();
    }
    state.counters["worst_ms"] = worst;
    boardState->setEditMode(false);
}

// 51 iterations are three rounds of the 17 categories, ending at 0; 40 toggles, an even number,
// end in the mode they began with.
BENCHMARK(BM_SwitchCategory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(51);
BENCHMARK(BM_ToggleEditMode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is built, so this must come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vornelle"));
    benchmark::Initialize(&argc, argv);
    console::setSink([](const QString &) {});

    QTemporaryDir documents;
    if (!writeBenchLibrary(documents.filePath(QStringLiteral("Vornelle.db")), 10000)) {
        std::fputs("could not write the 10,000-sound library\n", stderr);
        return 1;
    }
    // Declared before the engine, so the window and its QML are destroyed while the board still
    // exists.
    auto board = std::make_unique<BoardOwner>(documents.path(), QStringLiteral(VORNELLE_DATA_DIR));
    BoardOwner::setInstance(board.get());
    g_board = board.get();
    QQuickStyle::setStyle(QStringLiteral("Fusion"));

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Vornelle/views/qml/Main.qml")));
    // A failed load leaves no root objects; value(0) then gives null and so does the cast.
    g_window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!g_window) {
        std::fputs("the window did not load\n", stderr);
        return 1;
    }
    // An empty change just waits for a frame, which keeps the cost of first showing the window out
    // of the benchmarks.
    if (msToNextFrame([] {}) < 0) {
        std::fputs("the window shows no frame\n", stderr);
        return 1;
    }
    std::printf("platform: %s, %d sounds\n", qPrintable(QGuiApplication::platformName()),
                board->store()->count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    return 0;
}
