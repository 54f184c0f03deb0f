#pragma once

#include "board/boardcontrol.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>

Q_DECLARE_METATYPE(SoundListing)

// The board on the session bus: the well-known name that makes it the one
// board of the session, and the calls the command line and desktop
// shortcuts use. Arguments are data: a text to compare with the library,
// never a path to open or a query to build.
class BoardService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornelle.Vornelle")

public:
    static QString serviceName();
    static QString objectPath();
    // The error a Play without a match answers with.
    static QString noMatchError();

    enum class Claim { Owner, TakenByAnother, NoBus };
    // Asks the bus for the board's name, atomically: of two boards starting
    // at once exactly one gets it.
    [[nodiscard]] static Claim claimName(QDBusConnection bus);
    // Calls one of the board's methods. A board that has just taken its
    // name may not have put its calls on the bus yet: those answers are
    // retried for a few seconds.
    [[nodiscard]] static QDBusMessage callBoard(QDBusConnection bus, const QString &method,
                                                const QList<QVariant> &arguments = {});
    // Asks the board that owns the name to open a window; false if it did not answer.
    [[nodiscard]] static bool askForNewWindow(QDBusConnection bus);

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

// (ssss) on the bus.
QDBusArgument &operator<<(QDBusArgument &argument, const SoundListing &sound);
const QDBusArgument &operator>>(const QDBusArgument &argument, SoundListing &sound);
void registerSoundListingType();
