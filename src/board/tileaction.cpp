/*
 * Derives an icon's object name from its enum key, so renaming an enumerator renames the object
 * too.
 */
#include "board/tileaction.h"

#include <QMetaEnum>

namespace TileAction {

QString objectName(Action action)
{
    QString name = QString::fromLatin1(QMetaEnum::fromType<Action>().valueToKey(action));
    // A value outside the enum has no key, and name[0] needs a character.
    if (name.isEmpty())
        return {};
    name[0] = name[0].toLower();
    return name + QStringLiteral("Action");
}

} // namespace TileAction
