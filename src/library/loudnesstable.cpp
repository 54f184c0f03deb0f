/*
 * Reads and writes the loudness rows through the caller's Database. readAll(), and save() when it
 * has rows, first go through ready(), which brings the tables up to date and remembers success.
 * Reading gives a hash keyed by path; saving puts the whole batch in one transaction, so one
 * refused row keeps the others out too.
 */
#include "library/loudnesstable.h"

#include "library/database.h"
#include "library/librarylog.h"
#include "library/schema.h"

#include <sqlite3.h>

#include <cmath>

namespace {
constexpr const char *selectAll = "select path, size, mtime, loudness, peak from tb_loudness";
constexpr const char *replaceRow =
    "insert or replace into tb_loudness (path, size, mtime, loudness, peak) "
    "values (?1, ?2, ?3, ?4, ?5)";

// SQLite keeps infinities as they are but turns NaN into NULL; silence is
// measured as -inf, and a NULL reads back as that too.
double columnOrSilence(sqlite3_stmt *row, int column)
{
    // The type is asked first because SQLite gives 0.0 for a NULL read as a double, which would
    // pass for very loud instead of silent.
    return sqlite3_column_type(row, column) == SQLITE_NULL ? -HUGE_VAL
                                                           : sqlite3_column_double(row, column);
}
} // namespace

LoudnessTable::LoudnessTable(Database &db) : m_db(db) {}

bool LoudnessTable::ready()
{
    // Only success is remembered: after a failure the next call tries again.
    if (!m_ready)
        m_ready = schema::prepareBoardTables(m_db);
    return m_ready;
}

QHash<QString, LoudnessTable::Row> LoudnessTable::readAll()
{
    QHash<QString, Row> rows;
    if (!ready())
        return rows;
    Statement select = m_db.prepare(selectAll);
    while (select.step() == SQLITE_ROW) {
        sqlite3_stmt *r = select.handle();
        Row row;
        row.path = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(r, 0)),
                                     sqlite3_column_bytes(r, 0));
        row.size = sqlite3_column_int64(r, 1);
        row.mtimeMs = sqlite3_column_int64(r, 2);
        row.loudnessLufs = columnOrSilence(r, 3);
        row.truePeakDbtp = columnOrSilence(r, 4);
        rows.insert(row.path, row);
    }
    return rows;
}

bool LoudnessTable::save(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return true;
    if (!ready())
        return false;
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return false;
    Statement replace = m_db.prepare(replaceRow);
    for (const Row &row : rows) {
        // A statement that has been stepped takes no new bindings until it is reset.
        sqlite3_reset(replace.handle());
        replace.bind(1, row.path);
        replace.bind(2, row.size);
        replace.bind(3, row.mtimeMs);
        sqlite3_bind_double(replace.handle(), 4, row.loudnessLufs);
        sqlite3_bind_double(replace.handle(), 5, row.truePeakDbtp);
        if (replace.step() != SQLITE_DONE) {
            qCWarning(lcLibrary, "saving a loudness refused: %s", qUtf8Printable(m_db.lastError()));
            // Leaving before commit() gives up the rows already written: if the third of five is
            // refused, the first two go too.
            return false;
        }
    }
    return transaction.commit();
}
