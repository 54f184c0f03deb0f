#pragma once

// A small real library (a temporary SQLite file and its store) for the
// player and key-monitor tests.

#include "libraryfixture.h"
#include "board/boardplayer.h"
#include "library/store.h"

namespace playback {

struct Sound
{
    QString id;
    QString title;
    QString hotkey;
    QString src;
};

// The shared library fixture, filled with sounds whose files are wherever the
// test says (the players' tests need real and broken files of their own).
class Library : public fixture::Library
{
public:
    explicit Library(const QList<Sound> &sounds)
    {
        for (const Sound &sound : sounds) {
            Music music;
            music.id = sound.id;
            music.type = 1;
            music.title = sound.title;
            music.hotkey = sound.hotkey;
            music.src = sound.src;
            music.backcolor = QStringLiteral("#FECF0F");
            music.forecolor = QStringLiteral("#000000");
            if (!store().addMusic(music))
                qFatal("could not add a test sound");
        }
    }

    Music music(const QString &id) { return *store().musicById(id); }
    // Titles of the records the player marks as playing, in list order.
    QStringList playing(const BoardPlayer &player)
    {
        QStringList titles;
        for (const Music &m : store().musics()) {
            if (player.isMarkedPlaying(m.id))
                titles.append(m.title);
        }
        return titles;
    }
};

} // namespace playback
