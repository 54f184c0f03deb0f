/*
 * Creates, changes and reads library files through plain SQLite, so a test can prepare or check a
 * file without relying on the library code it is testing. Each SQL helper opens its own connection
 * and closes it before returning, so nothing stays locked between calls. ConsoleCapture stands
 * apart and gathers console output for a test to compare.
 */
#pragma once

#include "common/console.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <sqlite3.h>

// Small helpers for tests that work on real library files.
namespace fixture {

// Ends with a semicolon so that createLibrary can append more statements. Only src is required;
// every other column may be null.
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
    // SQLite can hand back a handle even when opening fails, so it is closed on this path too.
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
    // Needs a file without the table: creating it a second time is an error and gives false.
    return exec(path, QString::fromLatin1(schema()) + inserts);
}

// Gives the first column of the first row. Null, no row and failing SQL all give an invalid
// QVariant, whose toInt() is 0.
inline QVariant scalar(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Read-only, so asking about a missing file does not create it.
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
    // The statement goes first, since sqlite3_close refuses while one is open. The text was copied
    // into result before this.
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
    // Sets an empty sink, not the one that was there before, so captures do not nest.
    ~ConsoleCapture() { console::setSink({}); }
    QStringList lines;
};

} // namespace fixture
