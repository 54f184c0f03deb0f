#pragma once

#include <QString>

#include <optional>

class QKeyEvent;

// Hotkeys are bound to physical key positions, named by the virtual key codes
// of the ANSI keyboard layout as the Mac defines them (A = 0, S = 1, ...,
// keypad 9 = 92). Each platform reports the key position in its own way;
// these functions bring it to that code and from there to the key's name.
namespace keycodes {

// The hotkey name of a virtual key code: "A" to "Z", "0" to "9", "Space",
// "Pad 0" to "Pad 9"; nullopt for any other code. A key outside the table has
// no name at all, so no stored text can ever match it.
std::optional<QString> nameOfCode(int code);

// Whether a text is one of the table's key names ("A", "Pad 1", "Space"; exact case).
bool isKeyName(const QString &name);

// The X11/Wayland keycode (evdev + 8) of a named key position; nullopt for
// names outside the table. Global grabs are made by key position too.
std::optional<quint32> xkbKeycodeOfName(const QString &name);

// The key's symbol as desktop shortcut settings write it ("a", "1", "space",
// "KP_1"); empty for names outside the table.
QString keysymNameOfName(const QString &name);

// The virtual key code of the key position an event came from.
// platform: the Qt platform plugin's name ("xcb", "wayland", "windows",
// "cocoa", ...). The native scan code is used where the platform gives one;
// events without one (synthesised, offscreen) are read by Qt::Key and the
// keypad modifier instead. nullopt for keys that have no code.
std::optional<int> codeOfEvent(const QKeyEvent &event, const QString &platform);

// Where the platform gives scan codes: X11/XCB and Wayland report evdev + 8,
// Windows the PC set-1 scan code (0x100 marks an extended key).
std::optional<int> codeOfXkbKeycode(quint32 keycode);
std::optional<int> codeOfSet1ScanCode(quint32 scanCode);
// From Qt's key and whether the key is on the keypad.
std::optional<int> codeOfQtKey(int key, bool keypad);

} // namespace keycodes
