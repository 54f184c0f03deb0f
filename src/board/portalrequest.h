#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLatin1Char>
#include <QList>
#include <QString>
#include <QVariant>

// What every call to the desktop portal shares: where the portal is, and the
// Request object through which it answers a call later, by a Response signal.
namespace portalrequest {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString interface = QStringLiteral("org.freedesktop.portal.Request");

// The portal's documented request path for a call made with this
// handle_token: the caller's unique name without the colon, dots as
// underscores, then the token. Known before the call, so the answer can be
// listened for before asking.
inline QString pathFor(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Calls a method of one of the portal's interfaces without waiting: the
// watcher (owned by `owner`) reports the reply, the request's path.
inline QDBusPendingCallWatcher *call(QDBusConnection &bus, const QString &portalInterface,
                                     const QString &method, const QList<QVariant> &arguments,
                                     QObject *owner)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, portalInterface, method);
    message.setArguments(arguments);
    return new QDBusPendingCallWatcher(bus.asyncCall(message), owner);
}

} // namespace portalrequest
