#include "app/boardservice.h"

BoardService::BoardService(BoardControl &control, QObject *parent)
    : QObject(parent), m_control(control)
{
    boardbus::registerSoundListingType();
}

bool BoardService::publish(QDBusConnection bus)
{
    return bus.registerObject(boardbus::objectPath(), this,
                              QDBusConnection::ExportScriptableSlots
                                  | QDBusConnection::ExportScriptableSignals);
}

void BoardService::Play(const QString &what)
{
    if (!m_control.play(what))
        sendErrorReply(boardbus::noMatchError(), QStringLiteral("没有找到音效：%1").arg(what));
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
