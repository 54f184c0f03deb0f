#pragma once

#include "common/soundlisting.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMetaType>
#include <QVariant>

Q_DECLARE_METATYPE(SoundListing)

// The board's address and calls on the session bus, shared by the board,
// which answers them, and the command line, which makes them. Kept to Qt
// Core and Qt D-Bus, so that a command starts without the window's
// libraries.
namespace boardbus {

QString serviceName();
QString objectPath();
// The error a Play without a match answers with.
QString noMatchError();

enum class Claim { Owner, TakenByAnother, NoBus };
// Asks the bus for the board's name, atomically: of two boards starting at
// once exactly one gets it.
[[nodiscard]] Claim claimName(QDBusConnection bus);
// Calls one of the board's methods. A board that has just taken its name may
// not have put its calls on the bus yet: those answers are retried for a few
// seconds.
[[nodiscard]] QDBusMessage callBoard(QDBusConnection bus, const QString &method,
                                     const QList<QVariant> &arguments = {});
// The error a NewWindow answers with when the board has as many windows as
// it opens.
QString tooManyWindowsError();
// Asks the board that owns the name to open a window; its answer (an error
// message when it did not answer or refused).
[[nodiscard]] QDBusMessage askForNewWindow(QDBusConnection bus);

// (ssss) on the bus.
void registerSoundListingType();

} // namespace boardbus

QDBusArgument &operator<<(QDBusArgument &argument, const SoundListing &sound);
const QDBusArgument &operator>>(const QDBusArgument &argument, SoundListing &sound);
