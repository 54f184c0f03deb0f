#include "app/application.h"

#include "app/boardowner.h"
#include "board/boardcontrol.h"
#include "command/commandline.h"
#include "app/translation.h"
#include "app/boardservice.h"
#include "app/scenegraph.h"
#include "app/quitonsignals.h"
#include "app/background.h"
#include "views/icons.h"
#include "common/console.h"
#include "common/interfacelanguage.h"
#include "library/sqlitehelper.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// For the start-up benchmark (VORNELLE_EXIT_AFTER_FIRST_FRAME set): reports on
// stderr once the first window has put tiles on screen, then quits, so that a
// driver can time exec to first useful frame against a bare window. With
// VORNELLE_STAY_AFTER_FIRST_FRAME_MS it quits that much later instead, so
// that the driver can read the peak memory of a board whose warm-up is done.
void exitAfterFirstFrameWithTiles(QQmlApplicationEngine &engine)
{
    const int stayMs = qEnvironmentVariableIntValue("VORNELLE_STAY_AFTER_FIRST_FRAME_MS");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return;
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, stayMs, reported] {
        const auto *grid = window->findChild<QQuickItem *>(QStringLiteral("musicGrid"));
        const auto *tiles = grid ? grid->property("contentItem").value<QQuickItem *>() : nullptr;
        if (*reported || !tiles || tiles->childItems().isEmpty())
            return;
        *reported = true;
        std::fputs("first frame with tiles\n", stderr);
        std::fflush(stderr);
        if (stayMs <= 0)
            QCoreApplication::exit(0); // before the work queued behind this frame
        else
            QTimer::singleShot(stayMs, qApp, [] { QCoreApplication::exit(0); });
    });
}

// FFmpeg's libraries and the output device are not needed to show the
// board, and loading them before the first frame only delays it; the
// dynamic loader's lock would also stall Qt's own plugin loading. They are
// made ready right after the first frame instead (a sound asked for sooner
// waits for them).
void preparePlaybackAfterFirstFrame(QQmlApplicationEngine &engine, BoardOwner &board)
{
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return;
    // Queued: frameSwapped may come from the render thread, and the work
    // belongs on this one, after whatever else this frame set off.
    QObject::connect(window, &QQuickWindow::frameSwapped, &board, &BoardOwner::preparePlayback,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

// Combinations another program holds, and why global hotkeys cannot work,
// also go to stderr: the settings sheet shows them too, but only when open.
void reportGlobalHotkeyProblems(GlobalHotkeys &hotkeys)
{
    const auto report = [&hotkeys] {
        QStringList lines = hotkeys.conflicts();
        if (hotkeys.isEnabled() && !hotkeys.problem().isEmpty())
            lines.prepend(hotkeys.problem());
        for (const QString &line : std::as_const(lines))
            std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
    };
    report(); // what the settings turned on at start
    QObject::connect(&hotkeys, &GlobalHotkeys::statusChanged, &hotkeys, report);
}

// A line on stderr for the reader, in the interface's language.
void printError(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

// Tearing down after the event loop joins the threads that open, decode and
// check files. One held in a system call (a sound on a share that stopped
// answering) would hold quitting up for good: past the budget, the process
// ends without waiting for the rest.
constexpr std::chrono::milliseconds teardownBudget{1500};

void endTeardownIn(std::chrono::milliseconds budget, int code)
{
    std::thread([budget, code] {
        std::this_thread::sleep_for(budget);
        std::fflush(stdout);
        std::fputs("vornelle: a background thread did not end in time; quitting without it\n",
                   stderr);
        std::_Exit(code);
    }).detach();
}

} // namespace

int runVornelle(int argc, char *argv[])
{
    // Before Qt starts any thread: the probe forks.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display Qt aborts with a message about its plugins; say what
    // is missing and leave.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Started at login: no window, only the tray icon.
    const bool startHidden = arguments.contains(QLatin1String("--background"));
    if (!commandline::hasGraphicalSession(arguments, environment)) {
        // A catalogue needs an application to be installed into: one without
        // a window, only for this line.
        const QCoreApplication textOnly(argc, argv);
        const interfacelanguage::Installed language(
            interfacelanguage::catalogues(interfacelanguage::localeName(environment)));
        printError(QStringLiteral("vornelle: ") + commandline::noGraphicalSessionText());
        return 1;
    }
    scenegraph::RendererProbe rendererProbe;
    rendererProbe.start(environment);

    QGuiApplication app(argc, argv);
    // Ended by the desktop or a terminal: torn down as on closing the window.
    const QuitOnSignals quitOnSignals({SIGTERM, SIGINT, SIGHUP});
    QGuiApplication::setApplicationName(QStringLiteral("Vornelle"));
    QGuiApplication::setOrganizationName(QString());
    // The texts on screen follow the reader's language; the console lines
    // on stdout are the program's log and stay as they are.
    const InterfaceTranslation translation(environment);
    // The same text and context as the window's title, so the two agree.
    QGuiApplication::setApplicationDisplayName(
        QCoreApplication::translate("Main", "Quedra音效大全"));
    // Matches the window to its desktop entry and icon (on Wayland, the app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(VORNELLE_APP_ID));

    // One board per session: whoever holds the name on the session bus is
    // the board; a later start asks it for a window and leaves. Without a bus
    // the board runs on its own.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const boardbus::Claim claim = boardbus::claimName(bus);
    if (claim == boardbus::Claim::TakenByAnother) {
        if (startHidden)
            return 0; // the running board is all a background start asks for
        const QDBusMessage reply = boardbus::askForNewWindow(bus);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return 0;
        if (reply.errorName() == boardbus::tooManyWindowsError())
            printError(QStringLiteral("vornelle: ") + reply.errorMessage());
        else
            printError(QCoreApplication::translate("Command", "vornelle: 已有音效板在运行，但它没有应答"));
        return 1;
    }

    const QString documents = BoardOwner::defaultDocumentsPath();
    if (documents.isEmpty()) {
        console::line(QStringLiteral("找不到用户数据目录"));
        return 1;
    }
    const QString resources = BoardOwner::defaultResourcesPath();
    auto library = std::make_unique<SQLiteHelper>(documents, resources);
    if (const SQLiteHelper::Startup startup = library->prepare(); !startup) {
        console::line(startup.message);
        return 1;
    }
    BoardOwner board(std::move(library), resources);
    BoardOwner::setInstance(&board);
    reportGlobalHotkeyProblems(*board.globalHotkeys());
    BoardService service(*board.control());
    if (claim == boardbus::Claim::Owner && !service.publish(bus))
        printError(QCoreApplication::translate("Command", "vornelle: 无法在 D-Bus 上提供命令接口"));

    // The dialogs' controls are drawn in Fusion, which follows the system
    // palette, light or dark; a style chosen by the user wins. Said through
    // the environment, so that the controls library is loaded only when a
    // dialog first needs it, not at start.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");

    // Glyphs rasterised by the font engine: crisp, hinted CJK at desktop sizes,
    // and a first frame that does not wait for distance-field glyph generation.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    // The probe has had the whole start-up to answer; a driver that takes
    // longer than this leaves Qt's own choice.
    constexpr int rendererProbeTimeoutMs = 1500;
    if (scenegraph::choose(environment, rendererProbe.renderer(rendererProbeTimeoutMs)) ==
        scenegraph::Choice::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Adding a font empties the font caches and makes every window lay out
    // its text again: the icon font joins before the first text is laid out.
    (void)icons::fontFamily();
    QQmlApplicationEngine engine;
    engine.setUiLanguage(translation.code());
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    const QUrl mainWindow(QStringLiteral("qrc:/Vornelle/views/qml/Main.qml"));
    if (startHidden)
        engine.setInitialProperties({{QStringLiteral("visible"), false}});
    engine.load(mainWindow);
    engine.setInitialProperties({});
    // A window closed into the tray is hidden, not gone: it is what comes
    // back, rather than a new one.
    const auto showWindow = [&engine, mainWindow] {
        for (QObject *root : engine.rootObjects()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root)) {
                window->show();
                window->raise();
                window->requestActivate();
                return;
            }
        }
        engine.load(mainWindow);
    };
    BackgroundMode background(*board.settings(), bus,
                              {showWindow, [&board] { board.control()->stop(); }});
    background.install(app);
    QObject::connect(&service, &BoardService::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&service, &BoardService::newWindowRequested, &engine,
                     [&engine, &service, mainWindow, showWindow] {
                         if (service.openWindows() == 0)
                             showWindow();
                         else
                             engine.load(mainWindow);
                     });
    if (qEnvironmentVariableIsSet("VORNELLE_EXIT_AFTER_FIRST_FRAME"))
        exitAfterFirstFrameWithTiles(engine);
    if (startHidden) {
        // No frame is coming: the output is opened now, for the hotkeys.
        QTimer::singleShot(0, &board, &BoardOwner::preparePlayback);
        background.startHidden();
    } else {
        preparePlaybackAfterFirstFrame(engine, board);
    }
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)))
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [&rendererProbe] {
                rendererProbe.refresh();
                // Drawing the icon from SVG loads Qt's SVG engine and renders
                // every size the desktop may ask for: the window gets it a
                // moment after it shows instead of showing later.
                QGuiApplication::setWindowIcon(
                    QIcon(QStringLiteral(":/Vornelle/icons/vornelle.svg")));
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    const int code = app.exec();
    endTeardownIn(teardownBudget, code);
    return code;
}
