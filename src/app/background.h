#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

class QGuiApplication;
class Settings;
class TrayItem;

// What closing the last window means. A board whose global hotkeys or
// virtual microphone are on is still at work without a window: it stays,
// with an icon in the desktop's tray to bring the window back or end it.
// Without either, or where nothing on the bus shows tray items, closing the
// last window ends it as before. Quitting (the tray's menu, Ctrl+Q, the
// command line, the bus) always ends it.
class BackgroundMode : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void()> showWindow;
        std::function<void()> stopAll;
    };

    BackgroundMode(Settings &settings, QDBusConnection bus, Hooks hooks, QObject *parent = nullptr);
    ~BackgroundMode() override;

    // Takes over from Qt what closing the last window does.
    void install(QGuiApplication &app);
    // For a start with no window (--background): into the tray, or, with no
    // tray on the bus, the window after all.
    void startHidden();

    [[nodiscard]] bool inTray() const;

private:
    void onLastWindowClosed();
    // Shows the tray item if a host is there; otherwise runs `orElse`.
    void goToTray(std::function<void()> orElse);
    void tellWhereItWent();

    Settings &m_settings;
    QDBusConnection m_bus;
    Hooks m_hooks;
    std::unique_ptr<TrayItem> m_tray;
};
