/*
 * The answer to a method call and the change signal both end the same way: fromValue turns the bus
 * value into a preference, and setPreference stores it and announces it if it differs. The
 * constructor subscribes before it asks, so a change that comes while the question is under way is
 * still heard. Until a value arrives through the event loop, the preference stays None.
 */
#include "app/appearanceportal.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString readOne = QStringLiteral("ReadOne");
const QString readAll = QStringLiteral("Read");
// Variants inside variants deeper than this are no answer.
constexpr int maxWrapping = 4;
} // namespace

AppearancePortal::AppearancePortal(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // With no bus nothing is subscribed or asked, so the preference stays None for the object's
    // lifetime.
    if (!m_bus.isConnected())
        return;
    // Taken as a whole message: its arguments are checked here, not trusted
    // to match a slot's types.
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                  this, SLOT(onSettingChanged(QDBusMessage)));
    ask(readOne);
}

AppearancePortal::Preference AppearancePortal::fromValue(const QVariant &value)
{
    QVariant inner = value;
    // A uint 1 inside two variants takes two rounds to reach. With five, one wrapper is left after
    // the fourth round and the uint test below turns it down.
    for (int depth = 0; depth < maxWrapping && inner.userType() == qMetaTypeId<QDBusVariant>();
         ++depth)
        inner = inner.value<QDBusVariant>().variant();
    if (inner.userType() == qMetaTypeId<QDBusArgument>()) {
        // A variant the bus left unread: only a plain variant holding a uint
        // is taken apart.
        const auto argument = inner.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::VariantType)
            return Preference::None;
        QDBusVariant wrapped;
        argument >> wrapped;
        inner = wrapped.variant();
    }
    // The type must match exactly: toUInt would also convert a string "1", which counts as no
    // preference here.
    if (inner.userType() != QMetaType::UInt)
        return Preference::None;
    switch (inner.toUInt()) {
    case 1:
        return Preference::Dark;
    case 2:
        return Preference::Light;
    default:
        return Preference::None;
    }
}

void AppearancePortal::ask(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    // Parented to this object, so a call still pending at destruction takes its watcher along and
    // the lambda never runs.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The captured method name ends the chain: only a failed ReadOne leads to Read. Other errors
    // leave the preference unchanged.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                // Deferred, because the watcher is still emitting this signal and its reply is
                // read next.
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    setPreference(fromValue(reply.arguments().constFirst()));
                    return;
                }
                // A portal of version 1 has no ReadOne.
                if (method == readOne
                    && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                    ask(readAll);
            });
}

void AppearancePortal::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    // The count comes first, as at() needs a valid index.
    if (arguments.size() != 3 || arguments.at(0).userType() != QMetaType::QString
        || arguments.at(1).userType() != QMetaType::QString)
        return;
    // The signal reports other settings too. A matching one with an unusable value resets the
    // preference to None.
    if (arguments.at(0).toString() == appearanceGroup && arguments.at(1).toString() == colorSchemeKey)
        setPreference(fromValue(arguments.at(2)));
}

void AppearancePortal::setPreference(Preference preference)
{
    if (preference == m_preference)
        return;
    // Stored before the signal, so that a slot calling preference() reads the new value.
    m_preference = preference;
    emit preferenceChanged();
}
