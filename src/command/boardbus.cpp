/*
 * Holds the bus side that the board and its command line share: how a sound listing is laid out in
 * a message, how the board's name is claimed, and how its methods are called. Qt D-Bus can carry a
 * SoundListing inside a QVariant only after registerSoundListingType() has run. Calls go through
 * callBoard(), which blocks the calling thread while it waits or retries.
 */
#include "boardbus.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QThread>

QDBusArgument &operator<<(QDBusArgument &argument, const SoundListing &sound)
{
    argument.beginStructure();
    argument << sound.category << sound.title << sound.hotkey << sound.id;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SoundListing &sound)
{
    argument.beginStructure();
    // Must read in the order operator<< writes. All four fields are strings on the bus, so a
    // swapped pair would still decode, with the values in the wrong fields.
    argument >> sound.category >> sound.title >> sound.hotkey >> sound.id;
    argument.endStructure();
    return argument;
}

namespace boardbus {

void registerSoundListingType()
{
    qDBusRegisterMetaType<SoundListing>();
    qDBusRegisterMetaType<QList<SoundListing>>();
}

QString serviceName()
{
    return QStringLiteral("org.vornelle.Vornelle");
}

QString objectPath()
{
    return QStringLiteral("/org/vornelle/Vornelle");
}

QString noMatchError()
{
    return QStringLiteral("org.vornelle.Vornelle.Error.NoMatch");
}

QString tooManyWindowsError()
{
    return QStringLiteral("org.vornelle.Vornelle.Error.TooManyWindows");
}

Claim claimName(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface())
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(serviceName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the request itself failed; a name that is already owned comes back as
    // a valid reply and ends as TakenByAnother.
    if (!reply.isValid())
        return Claim::NoBus; // a bus that refuses names: run on our own
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::Owner
                                                                        : Claim::TakenByAnother;
}

QDBusMessage callBoard(QDBusConnection bus, const QString &method, const QList<QVariant> &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(), method);
    call.setArguments(arguments);
    QDBusMessage reply;
    // A hundred tries with 50 ms between them give a starting board about 5 seconds, plus the time
    // the calls take.
    for (int attempt = 0; attempt < 100; ++attempt) {
        reply = bus.call(call, QDBus::Block, 20000);
        // Only these three errors are retried. A timeout after 20 seconds, or an error the board
        // itself raises, ends the loop at once.
        const bool notYetThere = reply.type() == QDBusMessage::ErrorMessage
                                 && (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
                                     || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
                                     || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"));
        if (!notYetThere)
            break;
        QThread::msleep(50);
    }
    return reply;
}

QDBusMessage askForNewWindow(QDBusConnection bus)
{
    return callBoard(bus, QStringLiteral("NewWindow"));
}

} // namespace boardbus
