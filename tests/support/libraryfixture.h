#pragma once

#include "common/console.h"
#include "library/database.h"
#include "library/store.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <initializer_list>
#include <memory>

// Helpers for tests that work on real library files, and the one fixture for
// "a library on a temporary file with these sounds".
namespace fixture {

inline const char *schema()
{
    return "create table tb_music (type integer, id text unique, [index] integer, title text, "
           "hotkey text, src text not null, backcolor text, forecolor text, favorite integer, "
           "user integer);";
}

// Runs SQL on a file, creating it if needed; fails the test on error.
inline bool exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        qWarning("fixture SQL failed: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// A library file with the table and the given insert statements.
inline bool createLibrary(const QString &path, const QString &inserts = {})
{
    return exec(path, QString::fromLatin1(schema()) + inserts);
}

inline QVariant scalar(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    QVariant result;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            result = qint64(sqlite3_column_int64(stmt, 0));
            break;
        default:
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects console lines while alive.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        console::setSink([this](const QString &line) { lines.append(line); });
    }
    ~ConsoleCapture() { console::setSink({}); }
    QStringList lines;
};

// One row per record: type, id, position, title, hotkey, favourite, user;
// the sound file is <id>.wav, the colours yellow on black.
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
inline bool writeQuietWav(const QString &path, int seconds = 5, quint32 rate = 44100)
{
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

// The bytes of a library file holding the table and these inserts. Each
// content is built once per test program: SQLite syncs every file it
// creates, which would dominate tests that need a fresh library per case.
inline QByteArray libraryBytes(const QString &inserts)
{
    static QTemporaryDir built;
    static QHash<QString, QByteArray> cache;
    const auto found = cache.constFind(inserts);
    if (found != cache.cend())
        return *found;
    const QString path = built.filePath(QStringLiteral("library%1.db").arg(cache.size()));
    if (!createLibrary(path, inserts))
        qFatal("could not create the test library");
    return *cache.insert(inserts, contents(path));
}

// Writes a library file without syncing it (a test does not need it to
// survive a power cut).
inline bool writeLibrary(const QString &path, const QString &inserts)
{
    const QByteArray bytes = libraryBytes(inserts);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A library on a temporary file with these sounds, and the store on it.
class Library
{
public:
    explicit Library(const QString &inserts = {})
    {
        m_path = m_dir.filePath(QStringLiteral("Vornelle.db"));
        if (!writeLibrary(m_path, inserts))
            qFatal("could not write the test library");
        m_db = std::make_unique<Database>(m_path);
        m_store = std::make_unique<Store>(*m_db);
    }
    explicit Library(std::initializer_list<Row> rows) : Library(insertsFor(rows)) {}

    // A resources folder whose Sound folder holds a quiet, playable file for
    // each of the given ids.
    QString resourcesWithSounds(const QStringList &ids, int seconds = 5)
    {
        const QString sounds = m_dir.filePath(QStringLiteral("resources/Sound"));
        QDir().mkpath(sounds);
        for (const QString &id : ids) {
            if (!writeQuietWav(sounds + QLatin1Char('/') + id + QStringLiteral(".wav"), seconds))
                qFatal("could not write a test sound");
        }
        return m_dir.filePath(QStringLiteral("resources"));
    }

    Store &store() { return *m_store; }
    Database &db() { return *m_db; }
    const QString &path() const { return m_path; }
    QVariant scalar(const QString &sql) const { return fixture::scalar(m_path, sql); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Store> m_store;
};

} // namespace fixture
