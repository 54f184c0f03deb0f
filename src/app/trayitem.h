#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// The board's icon in the desktop's tray, as a StatusNotifierItem on the
// session bus (what KDE, GNOME with the AppIndicator extension and most
// panels show), with its menu as a com.canonical.dbusmenu object. Spoken
// over Qt D-Bus alone: Qt's own tray icon would bring Qt Widgets into the
// board's start-up.
class TrayItem : public QObject
{
    Q_OBJECT

public:
    // The menu's entries, by their ids in the menu.
    enum class Action { ShowWindow = 1, StopAll = 2, Quit = 4 };

    explicit TrayItem(QDBusConnection bus, QObject *parent = nullptr);
    ~TrayItem() override;

    [[nodiscard]] static QString watcherService();

    // Asks the bus, without waiting, whether something shows tray items:
    // a StatusNotifierWatcher that has a host. The answer comes to `answer`
    // on context's thread.
    static void askForHost(QDBusConnection bus, QObject *context, std::function<void(bool)> answer);

    // Puts the item and its menu on the bus and has the watcher show it;
    // registered() says how that went. Again after the watcher comes back.
    void show();
    [[nodiscard]] bool isShown() const { return m_shown; }

    // Run by the menu and by a click on the icon.
    void trigger(Action action);

signals:
    void registered(bool ok);
    void actionTriggered(TrayItem::Action action);
    // The watcher left the bus: nothing shows the item any more.
    void watcherLost();

private:
    void registerWithWatcher();

    QDBusConnection m_bus;
    QString m_serviceName;
    QObject *m_item = nullptr;
    QObject *m_menu = nullptr;
    bool m_published = false;
    bool m_shown = false;
};

// What travels over the bus for the item and its menu.
struct DBusMenuLayout
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};

struct DBusMenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};

struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

struct TrayPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb; // big-endian ARGB32, row after row
};

struct TrayToolTip
{
    QString iconName;
    QList<TrayPixmap> pixmaps;
    QString title;
    QString text;
};

Q_DECLARE_METATYPE(DBusMenuLayout)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuEvent)
Q_DECLARE_METATYPE(TrayPixmap)
Q_DECLARE_METATYPE(TrayToolTip)
