#include "library/schema.h"

#include "library/database.h"
#include "library/librarylog.h"

#include <sqlite3.h>

#include <optional>

namespace schema {

namespace {

// 0 -> 1: the loudness measurements. A library from before the ladder may
// have the table already, made the same way.
bool addLoudnessTable(Database &db)
{
    return db.exec("create table if not exists tb_loudness (path text primary key, "
                   "size integer not null, mtime integer not null, loudness real, peak real)");
}

// 1 -> 2: how each sound is played, keyed by its record's id. The trigger
// drops a sound's options with its record, whoever deletes it; tb_music's
// own definition is not touched.
bool addSoundOptionsTable(Database &db)
{
    return db.exec("create table if not exists tb_sound_options (id text primary key, "
                   "gain_db real not null default 0, start_ms integer not null default 0, "
                   "end_ms integer, loop integer not null default 0, "
                   "fade_in_ms integer not null default 0, fade_out_ms integer not null default 0, "
                   "press_again_stops integer not null default 0)") &&
           db.exec("create trigger if not exists tb_sound_options_follow_record "
                   "after delete on tb_music begin "
                   "delete from tb_sound_options where id = old.id; end");
}

std::optional<int> readVersion(Database &db)
{
    if (!db.open())
        return std::nullopt;
    Statement pragma = db.prepare("pragma user_version");
    if (!pragma.isValid() || pragma.step() != SQLITE_ROW)
        return std::nullopt;
    return int(sqlite3_column_int64(pragma.handle(), 0));
}

} // namespace

const std::vector<Step> &ladder()
{
    static const std::vector<Step> steps{addLoudnessTable, addSoundOptionsTable};
    return steps;
}

int currentVersion()
{
    return int(ladder().size());
}

QString newerMessage(const QString &path, int found, int known)
{
    return QStringLiteral("library %1 was written by a newer board (version %2 of its tables, "
                          "this board knows %3): opened read-only, changes are not saved")
        .arg(path)
        .arg(found)
        .arg(known);
}

Outcome check(Database &db, int known)
{
    const std::optional<int> version = readVersion(db);
    if (!version)
        return {State::Failed, 0};
    if (*version > known) {
        if (!db.exec("pragma query_only = 1"))
            return {State::Failed, *version};
        qCWarning(lcLibrary, "%s", qUtf8Printable(newerMessage(db.path(), *version, known)));
        return {State::Newer, *version};
    }
    return {*version == known ? State::Current : State::Older, *version};
}

bool prepareBoardTables(Database &db)
{
    // Only a library the board can read gets tables of ours: an empty file
    // or another program's database is left exactly as it is.
    if (!db.open() || !db.prepare("select 1 from tb_music limit 1").isValid()) {
        qCWarning(lcLibrary, "no board tables in a library without its records: %s",
                  qUtf8Printable(db.path()));
        return false;
    }
    // A newer library has the tables too, and is read but not written.
    if (upgrade(db).state == State::Failed) {
        qCWarning(lcLibrary, "board tables refused: %s", qUtf8Printable(db.lastError()));
        return false;
    }
    return true;
}

Outcome upgrade(Database &db, const std::vector<Step> &steps)
{
    const int known = int(steps.size());
    const Outcome outcome = check(db, known);
    if (outcome.state == State::Failed)
        qCWarning(lcLibrary, "reading the library's version refused: %s",
                  qUtf8Printable(db.lastError()));
    if (outcome.state != State::Older)
        return outcome;
    for (int version = outcome.version; version < known; ++version) {
        Transaction transaction(db);
        const QByteArray setVersion = "pragma user_version = " + QByteArray::number(version + 1);
        if (!transaction.isActive() || !steps[size_t(version)](db) ||
            !db.exec(setVersion.constData()) || !transaction.commit()) {
            qCWarning(lcLibrary, "bringing the library's tables to version %d refused: %s",
                      version + 1, qUtf8Printable(db.lastError()));
            return {State::Failed, version};
        }
    }
    return {State::Current, known};
}

} // namespace schema
