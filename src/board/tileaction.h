#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The things a tile's icons do, named once for the rules (TileActions), the
// look (TileLook) and the QML that forwards a click: TileAction.Cut in QML.
namespace TileAction {
Q_NAMESPACE
QML_ELEMENT

enum Action {
    Play, // the play/pause icon
    Delete,
    Edit,
    Cut,
    Paste,
    Favorite,
};
Q_ENUM_NS(Action)

// The icon's object name ("cutAction"), by which tests and tools find it.
QString objectName(Action action);

} // namespace TileAction
