#pragma once

#include <QObject>
#include <QString>

class AVPlayer;
class QKeyEvent;
class Store;

// Turns key presses anywhere in the application into playback: Space stops,
// any other key plays the first sound bound to it. In edit mode every key
// goes on to the window, so typing into a form plays nothing.
class KeyMonitor : public QObject
{
    Q_OBJECT

public:
    KeyMonitor(Store &store, AVPlayer &player, QObject *parent = nullptr);

    // Watches every key-down of the application from now on.
    void installKeyMonitor();

    // The hotkey name of the key an event came from.
    static QString keyName(const QKeyEvent &event);
    // Acts on one key-down; true when the event is used up.
    bool handleKeyDown(const QKeyEvent &event);
    // Plays the first sound, in library order, bound to that key name.
    void playHotkey(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Store &m_store;
    AVPlayer &m_player;
};
