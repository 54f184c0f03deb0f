/*
 * Keeps one portal session bound to the wanted keys, moving from Idle through CreatingSession and
 * Binding to Bound. bind() stores the set and start() asks for a session; its answer sends
 * BindShortcuts, and that answer makes the state Bound, from when on presses are passed on as
 * activated(). A set that changes while a request is open only raises m_dirty, and the answer's
 * handler then starts over. Handlers check m_state first, so answers that come after a release or
 * a failure are dropped.
 */
#include "board/portalshortcuts.h"

#include "board/keycodes.h"
#include "board/portalrequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString &portalService = portalrequest::service;
const QString &portalPath = portalrequest::path;
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString &requestInterface = portalrequest::interface;
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

} // namespace

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Nothing here reads an entry back, but registering the type with Qt D-Bus needs both directions.
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

PortalShortcuts::PortalShortcuts(QDBusConnection bus, QObject *parent)
    : GlobalShortcutBackend(parent), m_bus(std::move(bus)),
      m_portalWatch(portalService, m_bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&m_portalWatch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &PortalShortcuts::onPortalOwnerChanged);
    // The entry and its list are both registered, or the list could not be sent as an argument of
    // BindShortcuts.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Subscribed once for the object's whole life, not per session; onActivated() sorts out the
    // session.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts()
{
    closeSession();
}

QString PortalShortcuts::preferredTrigger(HotkeyModifiers::Combination modifiers,
                                          const QString &keyName)
{
    using C = HotkeyModifiers::Combination;
    QString prefix;
    // No default case: a combination added to the enum but not here would give a trigger without
    // modifiers.
    switch (modifiers) {
    case C::CtrlAlt:
        prefix = QStringLiteral("CTRL+ALT+");
        break;
    case C::CtrlShift:
        prefix = QStringLiteral("CTRL+SHIFT+");
        break;
    case C::AltShift:
        prefix = QStringLiteral("ALT+SHIFT+");
        break;
    case C::Super:
        prefix = QStringLiteral("LOGO+");
        break;
    }
    return prefix + keycodes::keysymNameOfName(keyName);
}

void PortalShortcuts::bind(HotkeyModifiers::Combination modifiers, const QSet<QString> &keyNames)
{
    m_modifiers = modifiers;
    m_wanted = keyNames;
    m_dirty = true;
    // While a request is open, m_dirty alone carries the change. With bind({A}) and then bind({A,
    // B}) before the first answer, that answer's handler calls start(), which works from {A, B}.
    if (m_state == State::Idle || m_state == State::Bound)
        start();
}

void PortalShortcuts::releaseAll()
{
    // With nothing wanted, a restart of the portal does not bring the shortcuts back.
    m_wanted.clear();
    m_dirty = false;
    closeSession();
}

QString PortalShortcuts::nextToken()
{
    // The counter never repeats a number in practice, so each request gets its own path. A first
    // start() takes 1 for the request and 2 for the session; the bind that follows takes 3.
    return QStringLiteral("vornelle%1").arg(++m_tokenCounter);
}

QString PortalShortcuts::requestPath(const QString &token) const
{
    return portalrequest::pathFor(m_bus, token);
}

// True means only that the call was sent. On false, fail() has already set Idle, so callers move
// to their waiting state only on true.
bool PortalShortcuts::request(const QString &method, const QList<QVariant> &arguments,
                              const QString &token, const char *slot)
{
    if (!m_bus.isConnected()) {
        fail(tr("D-Bus 会话总线不可用，全局快捷键已停用"));
        return false;
    }
    // Listen before asking, so that a quick answer is not missed.
    m_pendingRequest = requestPath(token);
    m_bus.connect(portalService, m_pendingRequest, requestInterface, QStringLiteral("Response"),
                  this, slot);
    auto *watcher = portalrequest::call(m_bus, shortcutsInterface, method, arguments, this);
    // This reply tells only whether the portal took the call; the result itself comes to the slot.
    // A reply without error needs no handling, as the request's path was worked out beforehand.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    fail(tr("此桌面不提供全局快捷键门户（%1）；可在桌面的快捷键设置中绑定命令 "
                            "vornelle play <音效>")
                             .arg(reply.error().name()));
                }
            });
    return true;
}

void PortalShortcuts::start()
{
    // The old session goes first, also when the new set is empty: then it ends here, Idle and with
    // nothing bound.
    closeSession();
    m_dirty = false;
    if (m_wanted.isEmpty())
        return;
    const QString token = nextToken();
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), nextToken()}};
    if (request(QStringLiteral("CreateSession"), {options}, token,
                SLOT(onCreateSessionResponse(uint, QVariantMap))))
        m_state = State::CreatingSession;
}

void PortalShortcuts::onCreateSessionResponse(uint response, const QVariantMap &results)
{
    // Must come before any new request, which would overwrite m_pendingRequest and leave this
    // subscription in place.
    m_bus.disconnect(portalService, m_pendingRequest, requestInterface, QStringLiteral("Response"),
                     this, SLOT(onCreateSessionResponse(uint, QVariantMap)));
    if (m_state != State::CreatingSession)
        return;
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // An object path from newer portals, a string from older ones.
    m_session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                    ? handle.value<QDBusObjectPath>().path()
                    : handle.toString();
    // Response code 0 is success; other codes mean the user cancelled or the request ended in some
    // other way.
    if (response != 0 || m_session.isEmpty()) {
        m_state = State::Idle;
        m_session.clear();
        fail(tr("桌面拒绝了全局快捷键会话"));
        return;
    }
    // The set changed while the session was being made: start() closes this one unused and asks
    // for another, or stops there if nothing is wanted any more.
    if (m_dirty) {
        start();
        return;
    }
    QList<PortalShortcut> shortcuts;
    QStringList names(m_wanted.cbegin(), m_wanted.cend());
    // A QSet has no fixed order; sorted, the desktop gets the same list for the same keys.
    names.sort();
    for (const QString &name : names) {
        const QString description = name == QLatin1String("Space")
                                        ? tr("停止播放")
                                        : tr("播放快捷键为 %1 的音效").arg(name);
        // The key name serves as the shortcut's id, so the id in Activated can be looked up in
        // m_wanted and emitted as it is.
        shortcuts.append({name,
                          {{QStringLiteral("description"), description},
                           {QStringLiteral("preferred_trigger"), preferredTrigger(m_modifiers, name)}}});
    }
    const QString token = nextToken();
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    if (request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
                 QString(), options},
                token, SLOT(onBindResponse(uint, QVariantMap))))
        m_state = State::Binding;
}

void PortalShortcuts::onBindResponse(uint response, const QVariantMap &)
{
    m_bus.disconnect(portalService, m_pendingRequest, requestInterface, QStringLiteral("Response"),
                     this, SLOT(onBindResponse(uint, QVariantMap)));
    if (m_state != State::Binding)
        return;
    if (response != 0) {
        // Before fail(), which clears m_session: after it, there would be no path left to send
        // Close to.
        closeSession();
        fail(tr("桌面拒绝了全局快捷键"));
        return;
    }
    m_state = State::Bound;
    // Empty, as the portal's answer is taken for the set as a whole and no single key is reported
    // as refused.
    emit refusedChanged({});
    if (m_dirty)
        start();
}

// An empty old owner means that the portal has just appeared, an empty new one that it has gone;
// with both set, another process took over, and both blocks below run.
void PortalShortcuts::onPortalOwnerChanged(const QString &, const QString &oldOwner,
                                           const QString &newOwner)
{
    if (!oldOwner.isEmpty()) {
        // Whatever was asked of the old portal is never answered.
        if (!m_pendingRequest.isEmpty()) {
            // Which of the two handlers is waiting is not recorded, so both are disconnected; for
            // the one not connected this does nothing.
            m_bus.disconnect(portalService, m_pendingRequest, requestInterface,
                             QStringLiteral("Response"), this,
                             SLOT(onCreateSessionResponse(uint, QVariantMap)));
            m_bus.disconnect(portalService, m_pendingRequest, requestInterface,
                             QStringLiteral("Response"), this,
                             SLOT(onBindResponse(uint, QVariantMap)));
            m_pendingRequest.clear();
        }
        // No Close is sent, as the session ended with its process.
        m_session.clear();
        m_state = State::Idle;
    }
    // The portal may appear because our own CreateSession call had it started. The state is then
    // CreatingSession, and the check for Idle keeps a second session from being asked for.
    if (!newOwner.isEmpty() && !m_wanted.isEmpty() && m_state == State::Idle)
        start();
}

// Does not wait for the reply to Close. The state becomes Idle even without a session, which also
// makes the handler of an open request ignore its answer.
void PortalShortcuts::closeSession()
{
    if (!m_session.isEmpty() && m_bus.isConnected()) {
        m_bus.asyncCall(QDBusMessage::createMethodCall(portalService, m_session, sessionInterface,
                                                       QStringLiteral("Close")));
    }
    m_session.clear();
    m_state = State::Idle;
}

void PortalShortcuts::fail(const QString &reason)
{
    // Reset before the signal, so that a listener calling bind() from failed() finds Idle and can
    // start anew.
    m_state = State::Idle;
    m_session.clear();
    emit failed(reason);
}

void PortalShortcuts::onActivated(const QDBusMessage &message)
{
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options):
    // only our own live session's shortcuts, and only names we bound.
    const QList<QVariant> arguments = message.arguments();
    // While a changed set is on its way to a new session the state is not Bound, and presses are
    // dropped until it is.
    if (arguments.size() < 2 || m_state != State::Bound)
        return;
    // The handle can come as an object path or a string, as in the CreateSession answer; both are
    // brought to the text form kept in m_session.
    const QString session = arguments.at(0).userType() == qMetaTypeId<QDBusObjectPath>()
                                ? arguments.at(0).value<QDBusObjectPath>().path()
                                : arguments.at(0).toString();
    const QString shortcutId = arguments.at(1).toString();
    if (session != m_session || !m_wanted.contains(shortcutId))
        return;
    emit activated(shortcutId);
}
