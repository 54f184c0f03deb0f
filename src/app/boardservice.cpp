#include "boardservice.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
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
    argument >> sound.category >> sound.title >> sound.hotkey >> sound.id;
    argument.endStructure();
    return argument;
}

void registerSoundListingType()
{
    qDBusRegisterMetaType<SoundListing>();
    qDBusRegisterMetaType<QList<SoundListing>>();
}

QString BoardService::serviceName()
{
    return QStringLiteral("org.vornelle.Vornelle");
}

QString BoardService::objectPath()
{
    return QStringLiteral("/org/vornelle/Vornelle");
}

QString BoardService::noMatchError()
{
    return QStringLiteral("org.vornelle.Vornelle.Error.NoMatch");
}

BoardService::Claim BoardService::claimName(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.interface())
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(serviceName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return Claim::NoBus; // a bus that refuses names: run on our own
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::Owner
                                                                        : Claim::TakenByAnother;
}

QDBusMessage BoardService::callBoard(QDBusConnection bus, const QString &method,
                                     const QList<QVariant> &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(), method);
    call.setArguments(arguments);
    QDBusMessage reply;
    for (int attempt = 0; attempt < 100; ++attempt) {
        reply = bus.call(call, QDBus::Block, 20000);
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

bool BoardService::askForNewWindow(QDBusConnection bus)
{
    return callBoard(bus, QStringLiteral("NewWindow")).type() == QDBusMessage::ReplyMessage;
}

BoardService::BoardService(BoardControl &control, QObject *parent)
    : QObject(parent), m_control(control)
{
    registerSoundListingType();
}

bool BoardService::publish(QDBusConnection bus)
{
    return bus.registerObject(objectPath(), this,
                              QDBusConnection::ExportScriptableSlots
                                  | QDBusConnection::ExportScriptableSignals);
}

void BoardService::Play(const QString &what)
{
    if (!m_control.play(what))
        sendErrorReply(noMatchError(), QStringLiteral("没有找到音效：%1").arg(what));
}

void BoardService::Stop()
{
    m_control.stop();
}

QList<SoundListing> BoardService::List()
{
    return m_control.list();
}

void BoardService::NewWindow()
{
    emit newWindowRequested();
}
