#pragma once

#include <QDBusConnection>
#include <QLatin1Char>
#include <QString>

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

} // namespace portalrequest
