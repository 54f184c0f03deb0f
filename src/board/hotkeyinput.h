#pragma once

#include <QString>

class QKeyEvent;

// What the editor's hotkey field does with a key pressed in it. A hotkey is a
// key position named by the key table, recorded from the key itself rather
// than typed, so what is stored is exactly what a key press looks up.
namespace hotkeyinput {

// Whether a key name can play a sound: a name of the key table other than
// Space, which stops whatever plays. The empty name (no hotkey) cannot.
[[nodiscard]] bool isPlayable(const QString &name);

enum class KeyAction {
    Record, // the key becomes the hotkey
    Clear, // Backspace or Delete: no hotkey
    RefuseStopKey, // Space stops playback, so it cannot play a sound
    Refuse, // a key that has no name in the table
    PassOn, // Tab, Return, Escape and shortcuts keep their usual meaning
};

struct KeyOutcome
{
    KeyAction action = KeyAction::PassOn;
    QString name; // the key's name, for Record
};

[[nodiscard]] KeyOutcome outcomeOf(const QKeyEvent &event);

} // namespace hotkeyinput
