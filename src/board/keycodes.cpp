/*
 * Translates the key codes that platforms report into Mac virtual key codes and hotkey names, and
 * names back into X11 keycodes and keysym names. For a key press, codeOfEvent() chooses the
 * translation by platform and nameOfCode() then names the result. Both directions read the same
 * constant tables, names() and bySet1(), so changing an entry changes how a press is read and
 * which key a global grab asks for. The tables are built on first use, so the functions can be
 * called in any order.
 */
#include "board/keycodes.h"

#include <QHash>
#include <QKeyEvent>

#include <array>

namespace keycodes {
namespace {

// clang-format off
// Mac virtual key codes (ANSI layout), for the keys this file translates.
enum Mac : int {
    A = 0, S = 1, D = 2, F = 3, H = 4, G = 5, Z = 6, X = 7, C = 8, V = 9, B = 11,
    Q = 12, W = 13, E = 14, R = 15, Y = 16, T = 17,
    // Not in digit order: 6 is 22 and 5 is 23, so a digit's code has to be looked up, never
    // computed from the digit.
    Digit1 = 18, Digit2 = 19, Digit3 = 20, Digit4 = 21, Digit6 = 22, Digit5 = 23,
    Equal = 24, Digit9 = 25, Digit7 = 26, Minus = 27, Digit8 = 28, Digit0 = 29,
    RightBracket = 30, O = 31, U = 32, LeftBracket = 33, I = 34, P = 35, Return = 36,
    L = 37, J = 38, Quote = 39, K = 40, Semicolon = 41, Backslash = 42, Comma = 43,
    Slash = 44, N = 45, M = 46, Period = 47, Tab = 48, Space = 49, Grave = 50,
    Backspace = 51, Escape = 53,
    PadDecimal = 65, PadMultiply = 67, PadPlus = 69, PadDivide = 75, PadEnter = 76,
    PadMinus = 78, Pad0 = 82, Pad1 = 83, Pad2 = 84, Pad3 = 85, Pad4 = 86, Pad5 = 87,
    // The keypad skips 90: Pad7 is 89, Pad8 is 91.
    Pad6 = 88, Pad7 = 89, Pad8 = 91, Pad9 = 92,
};
// clang-format on

// The key names, by virtual key code.
const QHash<int, QString> &names()
{
    // Built once, at the first call. Codes of the enum left out here, such as Minus, Return or
    // PadPlus, are recognised as keys but have no name, and so cannot be hotkeys.
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        // clang-format off
        const std::array<std::pair<int, const char *>, 47> entries{{
            {0, "A"},       {1, "S"},       {2, "D"},       {3, "F"},       {4, "H"},
            {5, "G"},       {6, "Z"},       {7, "X"},       {8, "C"},       {9, "V"},
            {11, "B"},      {12, "Q"},      {13, "W"},      {14, "E"},      {15, "R"},
            {16, "Y"},      {17, "T"},      {18, "1"},      {19, "2"},      {20, "3"},
            {21, "4"},      {22, "6"},      {23, "5"},      {25, "9"},      {26, "7"},
            {28, "8"},      {29, "0"},      {31, "O"},      {32, "U"},      {34, "I"},
            {35, "P"},      {37, "L"},      {38, "J"},      {40, "K"},      {45, "N"},
            {46, "M"},      {49, "Space"},  {82, "Pad 0"},  {83, "Pad 1"},  {84, "Pad 2"},
            {85, "Pad 3"},  {86, "Pad 4"},  {87, "Pad 5"},  {88, "Pad 6"},  {89, "Pad 7"},
            {91, "Pad 8"},  {92, "Pad 9"},
        }};
        // clang-format on
        for (const auto &[code, name] : entries)
            t.insert(code, QString::fromLatin1(name));
        return t;
    }();
    return table;
}

// Set-1 scan codes, which are also the Linux evdev codes for these keys.
const QHash<quint32, int> &bySet1()
{
    // clang-format off
    static const QHash<quint32, int> table{
        {0x01, Escape},    {0x02, Digit1},    {0x03, Digit2},       {0x04, Digit3},
        {0x05, Digit4},    {0x06, Digit5},    {0x07, Digit6},       {0x08, Digit7},
        {0x09, Digit8},    {0x0A, Digit9},    {0x0B, Digit0},       {0x0C, Minus},
        {0x0D, Equal},     {0x0E, Backspace}, {0x0F, Tab},          {0x10, Q},
        {0x11, W},         {0x12, E},         {0x13, R},            {0x14, T},
        {0x15, Y},         {0x16, U},         {0x17, I},            {0x18, O},
        {0x19, P},         {0x1A, LeftBracket}, {0x1B, RightBracket}, {0x1C, Return},
        {0x1E, A},         {0x1F, S},         {0x20, D},            {0x21, F},
        {0x22, G},         {0x23, H},         {0x24, J},            {0x25, K},
        {0x26, L},         {0x27, Semicolon}, {0x28, Quote},        {0x29, Grave},
        {0x2B, Backslash}, {0x2C, Z},         {0x2D, X},            {0x2E, C},
        {0x2F, V},         {0x30, B},         {0x31, N},            {0x32, M},
        {0x33, Comma},     {0x34, Period},    {0x35, Slash},        {0x37, PadMultiply},
        {0x39, Space},     {0x47, Pad7},      {0x48, Pad8},         {0x49, Pad9},
        {0x4A, PadMinus},  {0x4B, Pad4},      {0x4C, Pad5},         {0x4D, Pad6},
        {0x4E, PadPlus},   {0x4F, Pad1},      {0x50, Pad2},         {0x51, Pad3},
        {0x52, Pad0},      {0x53, PadDecimal},
    };
    // clang-format on
    return table;
}

// evdev codes of keys whose set-1 code carries the extended prefix.
constexpr quint32 evdevPadEnter = 96;
// Kept apart from bySet1(), which ends at 0x53 (83). With the offset of 8 these two keys arrive as
// keycodes 104 and 106.
constexpr quint32 evdevPadDivide = 98;

} // namespace

std::optional<QString> nameOfCode(int code)
{
    const auto found = names().constFind(code);
    return found == names().cend() ? std::nullopt : std::optional<QString>(*found);
}

bool isKeyName(const QString &name)
{
    // Linear, over 47 entries: once per key press at most, beside the pass
    // over the library that the press makes anyway.
    for (auto it = names().cbegin(); it != names().cend(); ++it) {
        if (it.value() == name)
            return true;
    }
    return false;
}

std::optional<quint32> xkbKeycodeOfName(const QString &name)
{
    for (auto it = names().cbegin(); it != names().cend(); ++it) {
        if (it.value() != name)
            continue;
        // bySet1() is searched backwards, by value; each virtual code stands in it once, so the
        // first match is the only one. "Z" has code 6, found at 0x2C (44), which gives keycode 52.
        // The keypad's Enter and Divide are not in that table, but they have no name either and
        // never get this far.
        for (auto set1 = bySet1().cbegin(); set1 != bySet1().cend(); ++set1) {
            if (set1.value() == it.key())
                return set1.key() + 8;
        }
    }
    return std::nullopt;
}

QString keysymNameOfName(const QString &name)
{
    if (!isKeyName(name))
        return {};
    if (name == QLatin1String("Space"))
        return QStringLiteral("space");
    // Drops the four characters of "Pad ", space included: "Pad 7" becomes "KP_7".
    if (name.startsWith(QLatin1String("Pad ")))
        return QStringLiteral("KP_") + name.mid(4);
    // Letters and digits are left: "A" becomes "a", and "1" stays as it is.
    return name.toLower();
}

std::optional<int> codeOfXkbKeycode(quint32 keycode)
{
    // The subtraction is unsigned: without this check keycode 5 would wrap round to 4294967293
    // instead of going below zero.
    if (keycode < 8)
        return std::nullopt;
    const quint32 evdev = keycode - 8;
    if (evdev == evdevPadEnter)
        return PadEnter;
    if (evdev == evdevPadDivide)
        return PadDivide;
    // Keycode 38, for example, is evdev 30 (0x1E), the position of A.
    const auto found = bySet1().constFind(evdev);
    return found == bySet1().cend() ? std::nullopt : std::optional<int>(*found);
}

std::optional<int> codeOfSet1ScanCode(quint32 scanCode)
{
    // These two extended keys must be picked out before the test for 0x100 below, which turns away
    // the rest. Their low bytes, 0x1C and 0x35, belong to Return and Slash on the main block.
    if (scanCode == 0x11C)
        return PadEnter;
    if (scanCode == 0x135)
        return PadDivide;
    // Cutting the mark off instead would confuse keys: the Up arrow, 0x148, would be read as Pad8
    // (0x48).
    if (scanCode & 0x100)
        return std::nullopt; // other extended keys (arrows, right Ctrl, ...) are not in the table
    const auto found = bySet1().constFind(scanCode);
    return found == bySet1().cend() ? std::nullopt : std::optional<int>(*found);
}

std::optional<int> codeOfQtKey(int key, bool keypad)
{
    // Indexed by distance from Qt::Key_A, so the order must stay alphabetical: Key_C is at index 2
    // and gives code 8.
    static constexpr std::array<int, 26> letters{A, B, C, D, E, F, G, H, I, J, K, L, M,
                                                 N, O, P, Q, R, S, T, U, V, W, X, Y, Z};
    static constexpr std::array<int, 10> digits{Digit0, Digit1, Digit2, Digit3, Digit4,
                                                Digit5, Digit6, Digit7, Digit8, Digit9};
    static constexpr std::array<int, 10> pad{Pad0, Pad1, Pad2, Pad3, Pad4,
                                             Pad5, Pad6, Pad7, Pad8, Pad9};
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return letters[size_t(key - Qt::Key_A)];
    // Qt reports the same key for both rows of digits, and only the keypad flag tells them apart:
    // Key_5 is Pad5 (87) with it and Digit5 (23) without.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? pad[size_t(key - Qt::Key_0)] : digits[size_t(key - Qt::Key_0)];
    switch (key) {
    case Qt::Key_Space:
        return Space;
    case Qt::Key_Return:
        return Return;
    case Qt::Key_Enter:
        return keypad ? PadEnter : Return;
    case Qt::Key_Tab:
        return Tab;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Backspace:
        return Backspace;
    default:
        // Punctuation ends here too, although the enum has codes for it; no hotkey is lost, since
        // names() has no name for those codes.
        return std::nullopt;
    }
}

std::optional<int> codeOfEvent(const QKeyEvent &event, const QString &platform)
{
    // The native virtual key already is the code wanted. It is passed on unchecked, also for keys
    // outside the table, and nameOfCode() sorts those out.
    if (platform == QLatin1String("cocoa"))
        return int(event.nativeVirtualKey());
    // Zero means the event carries no scan code. Where there is one, the answer from its table is
    // final on these platforms: a position it does not know gives nullopt and is not tried again
    // by Qt::Key.
    if (const quint32 scanCode = event.nativeScanCode(); scanCode != 0) {
        if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
            return codeOfXkbKeycode(scanCode);
        if (platform == QLatin1String("windows"))
            return codeOfSet1ScanCode(scanCode);
    }
    // Qt::Key follows the keyboard layout, not the position: on a French layout the key at the
    // ANSI Q position is read here as A.
    return codeOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

} // namespace keycodes
