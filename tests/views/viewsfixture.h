#pragma once

#include "../library/libraryfixture.h"
#include "library/database.h"
#include "library/store.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A store on a real temporary library file, for the view tests.
namespace viewsfixture {

// One row per record: type, id, position, title, hotkey, favourite, user.
struct Row
{
    int type;
    const char *id;
    int index;
    const char *title;
    const char *hotkey;
    int favorite;
    int user;
};

inline QString insertsFor(std::initializer_list<Row> rows)
{
    QString sql;
    for (const Row &r : rows) {
        sql += QStringLiteral("insert into tb_music values (%1, '%2', %3, '%4', '%5', '%6.wav', "
                              "'#FECF0F', '#000000', %7, %8);")
                   .arg(r.type)
                   .arg(QLatin1String(r.id))
                   .arg(r.index)
                   .arg(QString::fromUtf8(r.title), QString::fromUtf8(r.hotkey),
                        QLatin1String(r.id))
                   .arg(r.favorite)
                   .arg(r.user);
    }
    return sql;
}

// A quiet 16-bit mono WAV file, long enough not to end during a test.
inline bool writeQuietWav(const QString &path, int seconds = 5)
{
    constexpr quint32 rate = 44100;
    const quint32 dataSize = rate * 2 * quint32(seconds);
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    wav.append(QByteArray(int(dataSize), '\0'));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

class Library
{
public:
    explicit Library(std::initializer_list<Row> rows)
    {
        const QString path = m_dir.filePath(QStringLiteral("Vornelle.db"));
        if (!fixture::createLibrary(path, insertsFor(rows)))
            qFatal("could not create the test library");
        m_db = std::make_unique<Database>(path);
        m_store = std::make_unique<Store>(*m_db);
    }

    // A resources folder whose Sound folder holds a playable file for each
    // of the given ids.
    QString resourcesWithSounds(const QStringList &ids)
    {
        const QString sounds = m_dir.filePath(QStringLiteral("resources/Sound"));
        QDir().mkpath(sounds);
        for (const QString &id : ids) {
            if (!writeQuietWav(sounds + QLatin1Char('/') + id + QStringLiteral(".wav")))
                qFatal("could not write a test sound");
        }
        return m_dir.filePath(QStringLiteral("resources"));
    }

    Store &store() { return *m_store; }
    Database &db() { return *m_db; }
    QString path() const { return m_db->path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Store> m_store;
};

} // namespace viewsfixture
