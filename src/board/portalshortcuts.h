#pragma once

#include "board/globalhotkeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QVariantMap>

// Global hotkeys where the desktop offers the GlobalShortcuts portal
// (Wayland): one portal session holding one shortcut per key name, each with
// its combination as the preferred trigger; the desktop reports a press as
// Activated. A changed set replaces the session with a new one, so that it
// works with portals that bind only once per session. The portal's name is
// watched: when its process restarts, the set is bound again on a new session.
class PortalShortcuts : public GlobalShortcutBackend
{
    Q_OBJECT

public:
    explicit PortalShortcuts(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);
    ~PortalShortcuts() override;

    void bind(HotkeyModifiers::Combination modifiers, const QSet<QString> &keyNames) override;
    void releaseAll() override;

    // The trigger as the shortcuts settings write it: "CTRL+ALT+a", "LOGO+KP_1".
    static QString preferredTrigger(HotkeyModifiers::Combination modifiers, const QString &keyName);

private slots:
    void onActivated(const QDBusMessage &message);
    void onCreateSessionResponse(uint response, const QVariantMap &results);
    void onBindResponse(uint response, const QVariantMap &results);
    // The portal's process ended or another took its name: its sessions
    // went with it, and the shortcuts are bound again on the new one.
    void onPortalOwnerChanged(const QString &service, const QString &oldOwner,
                              const QString &newOwner);

private:
    enum class State { Idle, CreatingSession, Binding, Bound };

    void start();
    void closeSession();
    // Calls a portal method that answers through a Request object; the
    // answer arrives at `slot` as Response(u, a{sv}).
    bool request(const QString &method, const QList<QVariant> &arguments, const QString &token,
                 const char *slot);
    QString requestPath(const QString &token) const;
    QString nextToken();
    void fail(const QString &reason);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_portalWatch;
    State m_state = State::Idle;
    QString m_session;
    QString m_pendingRequest;
    // What should be bound; applied once the current request has answered.
    HotkeyModifiers::Combination m_modifiers = HotkeyModifiers::Combination::CtrlAlt;
    QSet<QString> m_wanted;
    bool m_dirty = false;
    int m_tokenCounter = 0;
};
