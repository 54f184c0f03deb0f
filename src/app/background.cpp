/*
 * Decides whether the program ends, moves to the tray or shows its window once no window is left.
 * Closing the last window and a hidden start both lead to goToTray(), which asks for a tray host,
 * registers the tray item if there is one, and runs the caller's fallback when either step fails.
 * Once the item is shown, a notice tells the user where the board went, a single time as recorded
 * in the settings.
 */
#include "app/background.h"

#include "app/settings.h"
#include "app/trayitem.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QVariantMap>
#include <QWindow>

#include <algorithm>

#include <cstdio>

// Settings is kept by reference and must outlive this object. Both hooks are called without a
// check, so neither may be empty.
BackgroundMode::BackgroundMode(Settings &settings, QDBusConnection bus, Hooks hooks,
                               QObject *parent)
    : QObject(parent), m_settings(settings), m_bus(std::move(bus)), m_hooks(std::move(hooks))
{
}

BackgroundMode::~BackgroundMode() = default;

void BackgroundMode::install(QGuiApplication &app)
{
    // Without this Qt would quit by itself on the last close, before the answer about a tray host
    // could count.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(&app, &QGuiApplication::lastWindowClosed, this, &BackgroundMode::onLastWindowClosed);
}

void BackgroundMode::startHidden()
{
    goToTray([this] { m_hooks.showWindow(); });
}

bool BackgroundMode::inTray() const
{
    return m_tray && m_tray->isShown();
}

// With hotkeys on and the microphone off, say, the board tries the tray and quits only if that
// fails; with both off it quits without asking.
void BackgroundMode::onLastWindowClosed()
{
    if (!m_settings.globalHotkeys() && !m_settings.virtualMic()) {
        QCoreApplication::quit();
        return;
    }
    goToTray([] { QCoreApplication::quit(); });
}

void BackgroundMode::goToTray(std::function<void()> orElse)
{
    TrayItem::askForHost(m_bus, this, [this, orElse](bool host) {
        if (!host) {
            orElse();
            return;
        }
        // Made once and reused, so the two connections below are not added again each time the
        // window closes.
        if (!m_tray) {
            m_tray = std::make_unique<TrayItem>(m_bus);
            connect(m_tray.get(), &TrayItem::actionTriggered, this,
                    [this](TrayItem::Action action) {
                        switch (action) {
                        case TrayItem::Action::ShowWindow:
                            m_hooks.showWindow();
                            break;
                        case TrayItem::Action::StopAll:
                            m_hooks.stopAll();
                            break;
                        case TrayItem::Action::Quit:
                            QCoreApplication::quit();
                            break;
                        }
                    });
            // With the tray gone, a board with no window could only be
            // reached from the command line: the window comes back.
            connect(m_tray.get(), &TrayItem::watcherLost, this, [this] {
                // none_of is true for an empty list as well, so the window returns both when all
                // are hidden and when none exists.
                const QWindowList windows = QGuiApplication::topLevelWindows();
                if (std::none_of(windows.begin(), windows.end(),
                                 [](const QWindow *window) { return window->isVisible(); }))
                    m_hooks.showWindow();
            });
        }
        if (m_tray->isShown()) {
            tellWhereItWent();
            return;
        }
        // Connected before show() so that the answer cannot be missed, and for one signal only:
        // otherwise a later registration would run this call's orElse again, which may be
        // quitting.
        connect(
            m_tray.get(), &TrayItem::registered, this,
            [this, orElse](bool ok) {
                if (!ok) {
                    orElse();
                    return;
                }
                tellWhereItWent();
            },
            Qt::SingleShotConnection);
        m_tray->show();
    });
}

void BackgroundMode::tellWhereItWent()
{
    if (m_settings.backgroundNoticeShown())
        return;
    // Set before sending, so a second close while the call is pending sends no further notice.
    m_settings.setBackgroundNoticeShown(true);
    const QString summary = tr("音效板仍在运行");
    const QString body =
        tr("窗口已关闭，音效板在系统托盘中继续运行，全局快捷键和虚拟麦克风仍然有效。"
           "点击托盘图标打开窗口，在它的菜单中选“退出”结束。");
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The types must match the method's signature: a plain 0 would go out as a signed number. Zero
    // replaces no earlier notice, and -1 leaves the display time to the server.
    call.setArguments(
        {QGuiApplication::applicationDisplayName(), uint(0), QGuiApplication::desktopFileName(),
         summary, body, QStringList(),
         QVariantMap{{QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName()}}, -1});
    // No reply within 5000 ms also finishes as an error, which leads to the terminal message.
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (!done->isError())
            return;
        // Nothing shows notifications: at least the terminal hears of it.
        std::fputs("vornelle: 窗口已关闭，音效板在托盘中继续运行；点击托盘图标打开窗口，"
                   "在菜单中选“退出”结束\n",
                   stderr);
        std::fflush(stderr);
    });
}
