#include "loudnesstable.h"

#include "librarylog.h"

#include <sqlite3.h>

#include <cmath>

namespace {
constexpr const char *createTable =
    "create table if not exists tb_loudness (path text primary key, size integer not null, "
    "mtime integer not null, loudness real, peak real)";
constexpr const char *selectRow =
    "select loudness, peak from tb_loudness where path = ?1 and size = ?2 and mtime = ?3";
constexpr const char *replaceRow =
    "insert or replace into tb_loudness (path, size, mtime, loudness, peak) "
    "values (?1, ?2, ?3, ?4, ?5)";
// Measuring waits for nobody: it can wait for an edit's write to end.
constexpr int busyTimeoutMs = 5000;

// SQLite keeps infinities as they are but turns NaN into NULL; silence is
// measured as -inf, and a NULL reads back as that too.
double columnOrSilence(sqlite3_stmt *row, int column)
{
    return sqlite3_column_type(row, column) == SQLITE_NULL ? -HUGE_VAL
                                                           : sqlite3_column_double(row, column);
}
} // namespace

LoudnessTable::LoudnessTable(QString libraryPath) : m_db(std::move(libraryPath)) {}

bool LoudnessTable::ready()
{
    if (m_ready)
        return true;
    if (!m_db.open())
        return false;
    m_db.setBusyTimeout(busyTimeoutMs);
    if (!m_db.exec(createTable)) {
        qCWarning(lcLibrary, "loudness table refused: %s", qUtf8Printable(m_db.lastError()));
        return false;
    }
    m_ready = true;
    return true;
}

std::optional<LoudnessTable::Row> LoudnessTable::find(const QString &path, qint64 size,
                                                      qint64 mtimeMs)
{
    if (!ready())
        return std::nullopt;
    Statement select = m_db.prepare(selectRow);
    select.bind(1, path);
    select.bind(2, size);
    select.bind(3, mtimeMs);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return Row{columnOrSilence(select.handle(), 0), columnOrSilence(select.handle(), 1)};
}

bool LoudnessTable::save(const QString &path, qint64 size, qint64 mtimeMs, const Row &row)
{
    if (!ready())
        return false;
    Statement replace = m_db.prepare(replaceRow);
    replace.bind(1, path);
    replace.bind(2, size);
    replace.bind(3, mtimeMs);
    sqlite3_bind_double(replace.handle(), 4, row.loudnessLufs);
    sqlite3_bind_double(replace.handle(), 5, row.truePeakDbtp);
    if (!replace.run()) {
        qCWarning(lcLibrary, "saving a loudness refused: %s", qUtf8Printable(m_db.lastError()));
        return false;
    }
    return true;
}
