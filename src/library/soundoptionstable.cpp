/*
 * Stores each sound's playing options by record id and reads them back. Every value passes through
 * SoundOptions::normalise() in both directions, so neither a caller nor a row written elsewhere
 * brings in values out of range. Calls that reach the table go through ready() first, and
 * setOptions() does so before it opens its savepoint, because the upgrade runs transactions of its
 * own. Options that come out as the default are kept as the absence of a row.
 */
#include "library/soundoptionstable.h"

#include "library/database.h"
#include "library/librarylog.h"
#include "library/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace {
constexpr const char *selectColumns = "select id, gain_db, start_ms, end_ms, loop, fade_in_ms, "
                                      "fade_out_ms, press_again_stops from tb_sound_options";
constexpr const char *replaceRow =
    "insert or replace into tb_sound_options (id, gain_db, start_ms, end_ms, loop, fade_in_ms, "
    "fade_out_ms, press_again_stops) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char *deleteRow = "delete from tb_sound_options where id = ?1";

// Narrows by clamping, not by cutting bits: a fade stored as 3000000000 becomes 2147483647, which
// normalise() lowers to 5000. A plain cast would make it negative, and the fade would end up as 0.
int columnInt(sqlite3_stmt *row, int column)
{
    const qint64 value = sqlite3_column_int64(row, column);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Reads columns by their place in selectColumns, so the two change together. No length is passed
// to normalise(), so the one refusal possible is an end at or before the start. Dropping the end
// cures it: start 5000 with end 3000 plays from 5000 to the file's end.
SoundOptions optionsOfRow(sqlite3_stmt *row)
{
    SoundOptions options;
    options.gainDb = sqlite3_column_double(row, 1);
    options.startMs = sqlite3_column_int64(row, 2);
    // NULL means no end was set; read as a number it would become an end at 0.
    if (sqlite3_column_type(row, 3) != SQLITE_NULL)
        options.endMs = sqlite3_column_int64(row, 3);
    options.loop = sqlite3_column_int64(row, 4) != 0;
    options.fadeInMs = columnInt(row, 5);
    options.fadeOutMs = columnInt(row, 6);
    options.pressAgainStops = sqlite3_column_int64(row, 7) != 0;
    // A row another program wrote may be out of range, or make no sense at
    // all: then the sound plays as it is.
    if (!options.normalise().isEmpty())
        options.endMs.reset();
    return options;
}

// Runs a group of writes as one savepoint: a transaction of its own, or a
// part of the caller's; rolled back unless released.
class Savepoint
{
public:
    explicit Savepoint(const Database &db) : m_db(db)
    {
        m_active = m_db.exec("savepoint sound_options");
    }
    ~Savepoint()
    {
        // Rolling back to a savepoint undoes its writes but leaves it open, so it has to be
        // released as well.
        if (m_active)
            (void)(m_db.exec("rollback to sound_options") && m_db.exec("release sound_options"));
    }
    // A copy would end the same savepoint a second time.
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    bool isActive() const { return m_active; }
    bool release()
    {
        // When the release fails, m_active stays set and the destructor rolls the writes back.
        if (!m_active || !m_db.exec("release sound_options"))
            return false;
        m_active = false;
        return true;
    }

private:
    const Database &m_db;
    bool m_active = false;
};
} // namespace

SoundOptionsTable::SoundOptionsTable(Database &db) : m_db(db) {}

bool SoundOptionsTable::ready()
{
    // A library from a newer board passes too; its connection is query-only, so reads work and
    // writes are refused when stepped.
    if (!m_ready)
        m_ready = schema::prepareBoardTables(m_db);
    return m_ready;
}

SoundOptions SoundOptionsTable::optionsFor(const QString &id)
{
    if (!ready())
        return {};
    const QByteArray sql = QByteArray(selectColumns) + " where id = ?1";
    Statement select = m_db.prepare(sql.constData());
    select.bind(1, id);
    if (select.step() != SQLITE_ROW)
        return {};
    return optionsOfRow(select.handle());
}

QHash<QString, SoundOptions> SoundOptionsTable::readAll()
{
    QHash<QString, SoundOptions> all;
    if (!ready())
        return all;
    Statement select = m_db.prepare(selectColumns);
    while (select.step() == SQLITE_ROW) {
        sqlite3_stmt *r = select.handle();
        all.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(r, 0)),
                                     sqlite3_column_bytes(r, 0)),
                   optionsOfRow(r));
    }
    return all;
}

bool SoundOptionsTable::setOptions(const QString &id, const SoundOptions &options)
{
    // Cleared first, so that after a false result an empty reason means the values were not the
    // cause.
    m_lastRefusal.clear();
    SoundOptions valid = options;
    if (QString reason = valid.normalise(); !reason.isEmpty()) {
        m_lastRefusal = reason;
        return false;
    }
    // Asked after clamping: a set whose only change is a start of -50 has become the default by
    // now, and its row is removed.
    if (valid.isDefault())
        return remove(id);
    if (!ready())
        return false;
    Savepoint savepoint(m_db);
    if (!savepoint.isActive())
        return false;
    Statement replace = m_db.prepare(replaceRow);
    replace.bind(1, id);
    sqlite3_bind_double(replace.handle(), 2, valid.gainDb);
    replace.bind(3, valid.startMs);
    // Without an end, parameter 4 stays unbound, which SQLite stores as NULL.
    if (valid.endMs)
        replace.bind(4, *valid.endMs);
    replace.bind(5, qint64(valid.loop));
    replace.bind(6, qint64(valid.fadeInMs));
    replace.bind(7, qint64(valid.fadeOutMs));
    replace.bind(8, qint64(valid.pressAgainStops));
    if (replace.step() != SQLITE_DONE) {
        qCWarning(lcLibrary, "saving a sound's options refused: %s",
                  qUtf8Printable(m_db.lastError()));
        // The savepoint was declared before the statement, so it is destroyed after it and rolls
        // back once the statement is gone.
        return false;
    }
    return savepoint.release();
}

bool SoundOptionsTable::remove(const QString &id)
{
    if (!ready())
        return false;
    Statement remove = m_db.prepare(deleteRow);
    remove.bind(1, id);
    // Deleting an id that has no row is no error in SQLite.
    if (!remove.run()) {
        qCWarning(lcLibrary, "removing a sound's options refused: %s",
                  qUtf8Printable(m_db.lastError()));
        return false;
    }
    return true;
}
