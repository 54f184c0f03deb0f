/*
 * Shows the application's icon and menu in the desktop's tray by exporting two objects over D-Bus.
 * TrayItem owns both: show() exports them once, claims a service name, then registers that name
 * with the watcher, whose reply sets m_shown. Clicks on the icon or in the menu come in as D-Bus
 * calls and leave through trigger() as actionTriggered(). A change of the watcher's owner either
 * reports the loss or registers again, for which the exported objects stay in place.
 */
#include "app/trayitem.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QtEndian>

#include <unistd.h>

// The order of the fields is the wire format, (ia{sv}av): id, properties, children. Reordering
// them changes the signature hosts expect.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // Children are variants, each holding a layout of its own.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    // Streaming a child's variant runs this operator again for that child, so the depth follows
    // the data. A leaf writes an empty array, whose element type was already given above.
    for (const DBusMenuLayout &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &item)
{
    // Only ever sent; read for the bus's type checks.
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    // Children are read and dropped, so item.children is left as it was. The read itself is
    // needed: it moves the argument on, and atEnd() would otherwise stay false.
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Travels as (ia{sv}), the element type of GetGroupProperties' answer.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

// Travels as (isvu), the element type EventGroup takes.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// Travels as (iiay). The bytes must already be in network order, as the bus does not swap the
// inside of a byte array.
QDBusArgument &operator<<(QDBusArgument &argument, const TrayPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TrayPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

// Travels as (sa(iiay)ss), with the pixmaps between the icon's name and the title.
QDBusArgument &operator<<(QDBusArgument &argument, const TrayToolTip &tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TrayToolTip &tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

namespace {

// Watchers given a service name look for the item at this fixed path, so it cannot be chosen
// freely.
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString menuPath = QStringLiteral("/MenuBar");

// Qt D-Bus can marshal a custom type only once it is registered, and a list is a type of its own.
// The constructor calls this before show() can export anything that uses them.
void registerTypes()
{
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
    qDBusRegisterMetaType<TrayPixmap>();
    qDBusRegisterMetaType<QList<TrayPixmap>>();
    qDBusRegisterMetaType<TrayToolTip>();
}

// The icon drawn at the sizes panels use, for hosts that do not look the
// icon up by name in the icon theme.
QList<TrayPixmap> iconPixmaps()
{
    QList<TrayPixmap> pixmaps;
    const QIcon icon(QStringLiteral(":/Vornelle/icons/vornelle.svg"));
    for (const int size : {22, 32, 48}) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        // An icon that could not be drawn at this size is left out; if none could, the list is
        // empty.
        if (image.isNull())
            continue;
        TrayPixmap pixmap{image.width(), image.height(), {}};
        // Sized from the image and not from the requested size, since QIcon may return another
        // one. A 22 by 22 image takes 22 * 22 * 4 = 1936 bytes. The cast comes first so that the
        // product is not computed in int.
        pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto *out = reinterpret_cast<uchar *>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            // ARGB32 keeps a pixel as one number in the machine's byte order, so each is swapped
            // where needed: 0xFF102030 is written as FF 10 20 30. Rows are fetched one at a time
            // because a QImage may pad them, while out runs on without gaps.
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, out += 4)
                qToBigEndian(line[x], out);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

} // namespace

// org.kde.StatusNotifierItem at /StatusNotifierItem.
class StatusNotifierItemObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category CONSTANT)
    Q_PROPERTY(QString Id READ id CONSTANT)
    Q_PROPERTY(QString Title READ title CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(int WindowId READ windowId CONSTANT)
    Q_PROPERTY(QString IconThemePath READ empty CONSTANT)
    Q_PROPERTY(QString IconName READ iconName CONSTANT)
    Q_PROPERTY(QList<TrayPixmap> IconPixmap READ iconPixmap CONSTANT)
    Q_PROPERTY(QString OverlayIconName READ empty CONSTANT)
    Q_PROPERTY(QList<TrayPixmap> OverlayIconPixmap READ noPixmaps CONSTANT)
    Q_PROPERTY(QString AttentionIconName READ empty CONSTANT)
    Q_PROPERTY(QList<TrayPixmap> AttentionIconPixmap READ noPixmaps CONSTANT)
    Q_PROPERTY(QString AttentionMovieName READ empty CONSTANT)
    Q_PROPERTY(TrayToolTip ToolTip READ toolTip CONSTANT)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu CONSTANT)
    Q_PROPERTY(QDBusObjectPath Menu READ menu CONSTANT)

public:
    explicit StatusNotifierItemObject(TrayItem &tray) : m_tray(tray) {}

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    // Also the icon's name below, so a host finds the icon by name if the theme has one under the
    // desktop file's name; otherwise IconPixmap serves.
    QString id() const { return QGuiApplication::desktopFileName(); }
    QString title() const { return QGuiApplication::applicationDisplayName(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    // Shared by the text properties the item has nothing to say for: theme path, overlay and
    // attention icons.
    QString empty() const { return {}; }
    QString iconName() const { return QGuiApplication::desktopFileName(); }
    QList<TrayPixmap> iconPixmap() const
    {
        // Drawn at the first read and kept, so a host that goes by the icon's name costs no
        // rendering.
        if (m_pixmaps.isEmpty())
            m_pixmaps = iconPixmaps();
        return m_pixmaps;
    }
    QList<TrayPixmap> noPixmaps() const { return {}; }
    TrayToolTip toolTip() const
    {
        // In the order of TrayToolTip's fields: icon name, no pixmaps, title, text. tr() is
        // TrayItem's, so the text is looked up in that class's context.
        return {iconName(), {}, title(), TrayItem::tr("音效板在后台运行，全局快捷键仍然有效")};
    }
    // False tells the host that a click is to call Activate and not to open the menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(menuPath); }

public slots:
    // A click on the icon brings the window back.
    Q_SCRIPTABLE void Activate(int, int) { m_tray.trigger(TrayItem::Action::ShowWindow); }
    // The empty slots still answer: a host that calls them gets a reply and not an unknown-method
    // error.
    Q_SCRIPTABLE void SecondaryActivate(int, int) {}
    // The host shows the menu itself, from Menu.
    Q_SCRIPTABLE void ContextMenu(int, int) {}
    Q_SCRIPTABLE void Scroll(int, const QString &) {}

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);

private:
    // The TrayItem is also this object's parent and deletes it, so the reference stays valid for
    // as long as the object lives.
    TrayItem &m_tray;
    mutable QList<TrayPixmap> m_pixmaps;
};

// com.canonical.dbusmenu at /MenuBar: a fixed menu of three entries and a
// separator. Ids are data from the host: one that is not ours does nothing.
class DBusMenuObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version CONSTANT)
    Q_PROPERTY(QString TextDirection READ textDirection CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath CONSTANT)

public:
    explicit DBusMenuObject(TrayItem &tray) : m_tray(tray) {}

    uint version() const { return 3; }
    QString textDirection() const
    {
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                     : QStringLiteral("ltr");
    }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    // Two values go back to the host: the returned revision and then layout, since Qt D-Bus treats
    // a non-const reference parameter as a further output.
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                DBusMenuLayout &layout)
    {
        const QList<DBusMenuLayout> items = entries();
        // Id 0 is the menu's root, which entries() does not contain. Depth 0 asks for the root
        // alone; 1 and -1 both give all four entries, as none has children of its own.
        if (parentId == 0) {
            layout = {0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {}};
            if (recursionDepth != 0)
                layout.children = items;
        } else {
            // Starts as an empty item under the requested id and is replaced on a match: 4 gives
            // the quit entry, while 9 comes back as 9 without properties.
            layout = {parentId, {}, {}};
            for (const DBusMenuLayout &item : items) {
                if (item.id == parentId)
                    layout = item;
            }
        }
        // The root's own properties are filtered too. With {"label"} asked for, the separator
        // stays in the layout but with an empty map, since it has only a type.
        if (!propertyNames.isEmpty()) {
            filter(layout.properties, propertyNames);
            for (DBusMenuLayout &child : layout.children)
                filter(child.properties, propertyNames);
        }
        return revision;
    }

    // No ids means all entries. Unknown ids are passed over without an error, so {9, 1} yields
    // just entry 1, and the answer follows the menu's order, not that of ids.
    Q_SCRIPTABLE QList<DBusMenuItemProperties> GetGroupProperties(const QList<int> &ids,
                                                                  const QStringList &propertyNames)
    {
        QList<DBusMenuItemProperties> answer;
        for (const DBusMenuLayout &item : entries()) {
            if (!ids.isEmpty() && !ids.contains(item.id))
                continue;
            DBusMenuItemProperties properties{item.id, item.properties};
            filter(properties.properties, propertyNames);
            answer.append(properties);
        }
        return answer;
    }

    // The root and unknown ids match no entry and are answered with an empty string.
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name)
    {
        for (const DBusMenuLayout &item : entries()) {
            if (item.id == id)
                return QDBusVariant(item.properties.value(name));
        }
        return QDBusVariant(QString());
    }

    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &, uint)
    {
        if (eventId != QLatin1String("clicked"))
            return;
        // The enum's underlying type is int, so casting whatever number the host sent is well
        // defined. Values without a case, such as the separator's 3, fall through to nothing. With
        // m_tray as the context, the queued call is dropped if the tray item is destroyed first.
        switch (TrayItem::Action(id)) {
        case TrayItem::Action::ShowWindow:
        case TrayItem::Action::StopAll:
        case TrayItem::Action::Quit:
            // After the answer: quitting from inside the call would leave
            // the host waiting for it.
            QMetaObject::invokeMethod(
                &m_tray, [tray = &m_tray, id] { tray->trigger(TrayItem::Action(id)); },
                Qt::QueuedConnection);
            break;
        }
    }

    // Passes known events on to Event() in the order received and returns the ids that are not in
    // the menu: events for 1 and 9 run the first and return {9}.
    Q_SCRIPTABLE QList<int> EventGroup(const QList<DBusMenuEvent> &events)
    {
        QList<int> unknown;
        for (const DBusMenuEvent &event : events) {
            if (!isEntry(event.id))
                unknown.append(event.id);
            else
                Event(event.id, event.eventId, event.data, event.timestamp);
        }
        return unknown;
    }

    // False means the host need not fetch the layout again before showing it, as the entries are
    // fixed.
    Q_SCRIPTABLE bool AboutToShow(int) { return false; }

    // The returned list, of menus needing an update, is empty for the same reason; unknown ids go
    // out through idErrors. The root is let through by hand because isEntry() does not know it:
    // {0, 3, 7} reports just 7.
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
    {
        for (const int id : ids) {
            if (id != 0 && !isEntry(id))
                idErrors.append(id);
        }
        return {};
    }

signals:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

private:
    // Constant because the layout is. Entries that changed at run time would need a rising
    // revision and LayoutUpdated, or hosts could go on showing the layout they had fetched.
    static constexpr uint revision = 1;

    // Built anew for each call, so labels follow the translation installed at that moment. The
    // list's order is the order on screen. The separator's id, 3, is the number Action leaves free
    // between StopAll and Quit; a new action must not take it.
    static QList<DBusMenuLayout> entries()
    {
        const auto entry = [](TrayItem::Action action, const QString &label) {
            return DBusMenuLayout{int(action),
                                  {{QStringLiteral("label"), label},
                                   {QStringLiteral("enabled"), true},
                                   {QStringLiteral("visible"), true}},
                                  {}};
        };
        return {entry(TrayItem::Action::ShowWindow, TrayItem::tr("显示窗口")),
                entry(TrayItem::Action::StopAll, TrayItem::tr("停止所有音效")),
                DBusMenuLayout{3, {{QStringLiteral("type"), QStringLiteral("separator")}}, {}},
                entry(TrayItem::Action::Quit, TrayItem::tr("退出"))};
    }

    static bool isEntry(int id)
    {
        for (const DBusMenuLayout &item : entries()) {
            if (item.id == id)
                return true;
        }
        return false;
    }

    // No names means no filter, so the map is kept whole.
    static void filter(QVariantMap &properties, const QStringList &names)
    {
        if (names.isEmpty())
            return;
        // erase() returns the following position, so the iterator is advanced by hand only when an
        // entry is kept.
        for (auto it = properties.begin(); it != properties.end();) {
            if (names.contains(it.key()))
                ++it;
            else
                it = properties.erase(it);
        }
    }

    TrayItem &m_tray;
};

// Puts nothing on the bus yet; show() does. The process id keeps the names of two running
// instances apart: process 1234 gets org.kde.StatusNotifierItem-1234-1.
TrayItem::TrayItem(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)),
      m_serviceName(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(::getpid()))
{
    registerTypes();
    m_item = new StatusNotifierItemObject(*this);
    m_item->setParent(this);
    m_menu = new DBusMenuObject(*this);
    m_menu->setParent(this);

    // Watching the owner covers both directions, the watcher leaving and one appearing, in a
    // single signal.
    auto *watcher = new QDBusServiceWatcher(watcherService(), m_bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // Before the first successful export there is nothing to register or lose.
                // m_published stays true when the watcher goes, which is what lets a returning one
                // through here although m_shown is false by then.
                if (!m_shown && !m_published)
                    return;
                if (newOwner.isEmpty()) {
                    m_shown = false;
                    emit watcherLost();
                } else {
                    // A watcher that restarted knows of no item.
                    registerWithWatcher();
                }
            });
}

// Withdraws what show() exported. The two objects are still alive at this point, since QObject
// deletes children after this body has run.
TrayItem::~TrayItem()
{
    if (m_published) {
        m_bus.unregisterObject(itemPath);
        m_bus.unregisterObject(menuPath);
        m_bus.unregisterService(m_serviceName);
    }
}

QString TrayItem::watcherService()
{
    return QStringLiteral("org.kde.StatusNotifierWatcher");
}

void TrayItem::askForHost(QDBusConnection bus, QObject *context, std::function<void(bool)> answer)
{
    // Queued even though the answer is already known, so that the callback does not run before
    // askForHost() has returned, just as with a real reply.
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService(), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Properties.Get takes an interface and a property; the watcher's interface has the same name
    // as its service.
    call.setArguments({watcherService(), QStringLiteral("IsStatusNotifierHostRegistered")});
    // A watcher that is not running is not started for us: no name owner
    // is no tray.
    call.setAutoStartService(false);
    // Gives up after three seconds. The context owns the pending call, so if it is destroyed
    // first, answer is not called at all.
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000), context);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context,
                     [answer](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         // A missing watcher, a timeout and a reply of another type all arrive as
                         // an error and count as no tray. The value is read only when there is
                         // none.
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         answer(!reply.isError() && reply.value().variant().toBool());
                     });
}

// Can be called again: once the objects are exported, it just registers with the watcher anew.
void TrayItem::show()
{
    if (!m_published) {
        // The menu is tried only if the item was exported. Both must be in place before the
        // watcher hears of the item, because a host may read them at once.
        m_published = m_bus.registerObject(itemPath, m_item,
                                           QDBusConnection::ExportScriptableContents |
                                               QDBusConnection::ExportAllProperties) &&
                      m_bus.registerObject(menuPath, m_menu,
                                           QDBusConnection::ExportScriptableContents |
                                               QDBusConnection::ExportAllProperties);
        // The name is what the watcher keeps; without it the unique name
        // serves as well.
        if (m_published && !m_bus.registerService(m_serviceName))
            m_serviceName = m_bus.baseService();
        // The item may have been exported before the menu failed, so it is taken back and a later
        // show() starts afresh. The signal is queued so that callers hear of failure after show()
        // returns, as they do of success.
        if (!m_published) {
            m_bus.unregisterObject(itemPath);
            QMetaObject::invokeMethod(
                this, [this] { emit registered(false); }, Qt::QueuedConnection);
            return;
        }
    }
    registerWithWatcher();
}

// Shared by show() and the return of a watcher, so registered() can be emitted more than once in
// the object's life.
void TrayItem::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService(), QStringLiteral("/StatusNotifierWatcher"), watcherService(),
        QStringLiteral("RegisterStatusNotifierItem"));
    call.setArguments({m_serviceName});
    call.setAutoStartService(false);
    // Owned by this object, so a reply after its destruction reaches no one.
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                // An error covers no watcher, a refusal and five seconds without a reply. The
                // exports stay either way, so a watcher that appears later is registered with
                // then.
                m_shown = !finished->isError();
                emit registered(m_shown);
            });
}

// Carries nothing out itself: whoever is connected to the signal does. Activate gets here
// directly, from within the host's call, while menu clicks come through the event loop.
void TrayItem::trigger(Action action)
{
    emit actionTriggered(action);
}

#include "trayitem.moc"
