#pragma once

#include "board/boardcontrol.h"
#include "command/boardbus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>

// The board on the session bus: the well-known name that makes it the one
// board of the session, and the calls the command line and desktop
// shortcuts use. Arguments are data: a text to compare with the library,
// never a path to open or a query to build.
class BoardService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornelle.Vornelle")

public:
    explicit BoardService(BoardControl &control, QObject *parent = nullptr);
    // Puts the calls on the bus at objectPath().
    [[nodiscard]] bool publish(QDBusConnection bus);

public slots:
    // Plays a sound by record id, key name ("A", "Pad 1") or exact title;
    // an org.vornelle.Vornelle.Error.NoMatch error when none matches.
    Q_SCRIPTABLE void Play(const QString &what);
    Q_SCRIPTABLE void Stop();
    // Every sound in library order: (category, title, hotkey, id).
    Q_SCRIPTABLE QList<SoundListing> List();
    // Opens another board window, as Ctrl+N does.
    Q_SCRIPTABLE void NewWindow();

signals:
    void newWindowRequested();

private:
    BoardControl &m_control;
};
