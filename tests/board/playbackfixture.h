#pragma once

// A small real library (a temporary SQLite file and its store) for the
// player and key-monitor tests.

#include "../library/libraryfixture.h"
#include "library/database.h"
#include "library/store.h"

#include <QTemporaryDir>

#include <memory>

namespace playback {

struct Sound
{
    QString id;
    QString title;
    QString hotkey;
    QString src;
};

class Library
{
public:
    explicit Library(const QList<Sound> &sounds)
    {
        const QString path = m_dir.filePath(QStringLiteral("Vornelle.db"));
        fixture::createLibrary(path);
        m_db = std::make_unique<Database>(path);
        m_store = std::make_unique<Store>(*m_db);
        for (const Sound &sound : sounds) {
            Music music;
            music.id = sound.id;
            music.type = 1;
            music.title = sound.title;
            music.hotkey = sound.hotkey;
            music.src = sound.src;
            music.backcolor = QStringLiteral("#FECF0F");
            music.forecolor = QStringLiteral("#000000");
            if (!m_store->addMusic(music))
                qFatal("could not add a test sound");
        }
    }

    Store &store() { return *m_store; }
    Music music(const QString &id) const { return *m_store->musicById(id); }
    // Titles of the records that carry the playing mark, in list order.
    QStringList playing() const
    {
        QStringList titles;
        for (const Music &m : m_store->musics()) {
            if (m.isPlaying)
                titles.append(m.title);
        }
        return titles;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Store> m_store;
};

} // namespace playback
