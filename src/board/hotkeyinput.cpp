#include "board/hotkeyinput.h"

#include "board/keycodes.h"
#include "board/keymonitor.h"

#include <QKeyEvent>
#include <QSet>

namespace hotkeyinput {
namespace {

// Every name the key table gives a key, read from the table itself: the
// codes it knows all lie below 128.
const QSet<QString> &tableNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> found;
        for (int code = 0; code < 128; ++code) {
            if (const std::optional<QString> name = keycodes::nameOfCode(code))
                found.insert(*name);
        }
        return found;
    }();
    return names;
}

const QString &stopKeyName()
{
    static const QString name = QStringLiteral("Space");
    return name;
}

} // namespace

bool isPlayable(const QString &name)
{
    return name != stopKeyName() && tableNames().contains(name);
}

KeyOutcome outcomeOf(const QKeyEvent &event)
{
    constexpr Qt::KeyboardModifiers shortcutModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & shortcutModifiers)
        return {};
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // A modifier on its own is the start of a chord, not a choice.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return {};
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return {KeyAction::Clear, {}};
    default:
        break;
    }
    // Shift does not change the key's position, so Shift+A is still "A".
    const std::optional<QString> name = KeyMonitor::keyName(event);
    if (name == stopKeyName())
        return {KeyAction::RefuseStopKey, {}};
    if (name && isPlayable(*name))
        return {KeyAction::Record, *name};
    return {KeyAction::Refuse, {}};
}

} // namespace hotkeyinput
