#pragma once

#include "audio/audiooutput.h"

#include <QObject>
#include <QString>

#include <optional>

class BoardPlayer;
class BoardState;
class QKeyEvent;
class Store;

// Turns key presses anywhere in the application into playback: Space stops,
// any other key plays the first sound bound to it, in place of what plays;
// with Shift, on top of what plays (Shift does not change the key's name). In edit mode, and while a
// text field has the focus (the search field), every key goes on to the
// window, so typing plays nothing. Keys outside the table (Tab, the arrows,
// Enter, Esc) always go on, to move and use the keyboard focus; Space goes
// on only to an item that takes it (a tile or a Qt control the keyboard
// is on).
class KeyMonitor : public QObject
{
    Q_OBJECT

public:
    KeyMonitor(Store &store, const BoardState &state, BoardPlayer &player, QObject *parent = nullptr);

    // Watches every key-down of the application from now on.
    void installKeyMonitor();

    // The hotkey name of the key an event came from; nullopt for a key
    // outside the table, which never plays anything.
    static std::optional<QString> keyName(const QKeyEvent &event);
    // Whether the object with the keyboard focus takes typed text: an
    // editable text field or editor. Null takes nothing.
    [[nodiscard]] static bool takesTyping(QObject *focusObject);
    // Whether the focused object presses itself with Space: one of Qt's
    // buttons or lists, or an item that says so with a true property of this
    // name. Null takes nothing.
    static constexpr char takesSpaceProperty[] = "takesSpace";
    [[nodiscard]] static bool takesSpace(QObject *focusObject);
    // Acts on one key-down that the given object would receive; true when
    // the event is used up.
    bool handleKeyDown(const QKeyEvent &event, QObject *focusObject = nullptr);
    // Plays the first sound, in library order, bound to that key name.
    void playHotkey(const QString &name, AudioOutput::Start how = AudioOutput::Start::Replace);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Store &m_store;
    const BoardState &m_state;
    BoardPlayer &m_player;
};
