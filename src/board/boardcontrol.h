#pragma once

#include "common/soundlisting.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class BoardPlayer;
class KeyMonitor;
class Store;

// What the board does for requests from outside its windows (the command
// line, D-Bus, desktop shortcuts): play by id, key name or title, stop,
// list. Playback goes through the player's and the key monitor's public
// calls, exactly as a click or a key press does.
class BoardControl : public QObject
{
    Q_OBJECT

public:
    BoardControl(Store &store, BoardPlayer &player, KeyMonitor &keyMonitor,
                 QObject *parent = nullptr);

    // False when nothing in the library matches; nothing changes then.
    [[nodiscard]] bool play(const QString &what);
    // Whether play(what) would find a sound, without playing it.
    [[nodiscard]] bool matches(const QString &what) const;
    void stop();
    // Every sound in library order.
    [[nodiscard]] QList<SoundListing> list() const;
    // Each sound's options by record id, every sound's (the default ones
    // too): gainDb, startMs, endMs (absent: the file's end), loop, fadeInMs,
    // fadeOutMs, pressAgainStops.
    [[nodiscard]] QVariantMap listOptions() const;

private:
    Store &m_store;
    BoardPlayer &m_player;
    KeyMonitor &m_keyMonitor;
};
