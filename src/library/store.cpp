/*
 * Keeps a table of sounds and its in-memory copy in step and serves the copy to views as a flat
 * list model. A load reads the whole table into a local list, orders it and swaps it in under a
 * model reset; if that fails the list is empty and the write methods refuse until a load succeeds.
 * Adds, edits and deletes run their SQL first and touch the list, with the matching model signals,
 * only after SQLite accepted the write. Position swaps and favourite flips stop halfway: their new
 * values wait in two hashes keyed by id until showWrittenChanges() moves them into the list.
 */
#include "library/store.h"

#include "library/database.h"
#include "library/librarylog.h"
#include "library/schema.h"

#include "common/console.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

namespace {
// Used only when a category or position is not a whole number. SQLite then decides the order:
// NULLs first, numbers next, text after them.
constexpr const char *selectAll = " select * from tb_music order by type, [index] ";
constexpr const char *selectInTableOrder = " select * from tb_music ";
constexpr const char *countAll = " select count(*) from tb_music ";
// A count is only a hint for the room to make; a file claiming more than
// this grows the list as it is read instead.
constexpr sqlite3_int64 reserveAtMost = 10'000'000;
// The inner ifnull counts a row without a position as 0, so positions 3, 7 and NULL give the new
// row 8. Over no rows at all max() is NULL, and NULL + 1 stays NULL. The returning clause hands
// the chosen position back without a second query.
constexpr const char *insertMusic =
    "insert into tb_music (type, id, [index], title, hotkey, src, backcolor, forecolor, "
    "favorite, user) values (?1, ?2, (select max(ifnull([index],0)) + 1 from tb_music), "
    "?3, ?4, ?5, ?6, ?7, 1, 1) returning [index]";
// A batch reads the last position once and numbers its rows from there,
// rather than searching the whole table again for every row.
constexpr const char *selectLastIndex = "select max(ifnull([index],0)) from tb_music";
// The position is ?8, out of textual order, so that ?1 to ?7 mean the same fields as in
// insertMusic and one function can bind both.
constexpr const char *insertMusicAt =
    "insert into tb_music (type, id, [index], title, hotkey, src, backcolor, forecolor, "
    "favorite, user) values (?1, ?2, ?8, ?3, ?4, ?5, ?6, ?7, 1, 1)";
// Position, favourite and user are not among the columns set, so an edit cannot overwrite a swap
// or a favourite flip still waiting to be shown. An id that matches nothing is no SQL error; it
// just changes zero rows.
constexpr const char *updateMusicSql =
    "update tb_music set type = ?1, title = ?2, hotkey = ?3, src = ?4, backcolor = ?5, "
    "forecolor = ?6 where id = ?7";
constexpr const char *selectExists = "select 1 from tb_music where id = ?1";
constexpr const char *selectIndex = "select [index] from tb_music where id = ?1";
constexpr const char *updateIndex = "update tb_music set [index] = ?1 where id = ?2";
// NULL and 0 become 1, and any other value becomes 0. An unknown id returns no row, which is how
// the caller tells a missing record from a flipped one.
constexpr const char *flipFavorite =
    "update tb_music set favorite = case when ifnull(favorite, 0) = 0 then 1 else 0 end "
    "where id = ?1 returning favorite";
constexpr const char *deleteSql = "delete from tb_music where id = ?1";
// "is not" is also true for a row whose id is NULL, where "<>" would yield NULL and leave that row
// its hotkey.
constexpr const char *clearHotkeyOfOthers =
    "update tb_music set hotkey = '' where hotkey = ?1 and id is not ?2";
} // namespace

Store::Store(Database &db, QObject *parent) : Store(db, defaultStartupWait, parent) {}

Store::Store(Database &db, std::chrono::milliseconds startupWait, QObject *parent)
    : QAbstractListModel(parent), m_db(db)
{
    loadMusics();
    // m_locked is set only after the file was opened and a read met a lock, so a missing or
    // unreadable file does not get the long second wait.
    if (m_locked) {
        // Another process is writing the file: give it longer than an edit
        // would wait before calling the library busy.
        m_db.setBusyTimeout(int(startupWait.count()));
        loadMusics();
        // Put back whether or not the second load succeeded, so later edits do not inherit the
        // startup wait.
        m_db.setBusyTimeout(Database::defaultBusyTimeoutMs);
        if (m_locked)
            console::line(QStringLiteral("数据库被占用: ") + m_db.path());
    }
    // A library from a newer board is shown but never written: the
    // connection refuses every write from here on.
    if (m_loadError.isEmpty())
        schema::check(m_db);
}

// Call it straight after the failing statement, since a later SQLite call can replace the error
// text. In "return refused(...)" the message is read before a local Transaction is destroyed, so
// ending the transaction cannot change what is logged.
bool Store::refused(const char *what) const
{
    qCWarning(lcLibrary, "%s refused: %s", what, qUtf8Printable(m_db.lastError()));
    return false;
}

void Store::setLoadError(const QString &error, bool locked)
{
    // Set before the early return and before the signal, so a handler of loadErrorChanged that
    // asks isLocked() gets the answer belonging to the new error.
    m_locked = locked;
    if (m_loadError == error)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

int Store::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a view is asking for children of a row; a flat list has none.
    return parent.isValid() ? 0 : int(m_musics.size());
}

QVariant Store::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and rows past the end, so at() below gets
    // a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Music &m = m_musics.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return m.title;
    case MusicIdRole:
        return m.id;
    case IsPlayingRole:
        return false;
    case TypeRole:
        return m.type;
    case PositionRole:
        return m.index;
    case HotkeyRole:
        return m.hotkey;
    case SrcRole:
        return m.src;
    case BackcolorRole:
        return m.backcolor;
    case ForecolorRole:
        return m.forecolor;
    case FavoriteRole:
        return m.favorite;
    case UserRole:
        return m.user;
    case FileProblemRole:
        return QString();
    default:
        return {};
    }
}

// The base class's names are not merged in, so QML delegates see just these. They are the names
// delegates bind to, and changing one here means changing it there too.
QHash<int, QByteArray> Store::roleNames() const
{
    return {
        {MusicIdRole, "musicId"},     {IsPlayingRole, "isPlaying"},
        {TypeRole, "type"},
        {PositionRole, "position"},   {TitleRole, "title"},
        {HotkeyRole, "hotkey"},       {SrcRole, "src"},
        {BackcolorRole, "backcolor"}, {ForecolorRole, "forecolor"},
        {FavoriteRole, "favorite"},   {UserRole, "user"},
        {FileProblemRole, "fileProblem"},
    };
}

// A linear scan, giving -1 for an unknown id. The row holds only until the next insertion,
// removal, sort or load.
int Store::rowOfId(const QString &id) const
{
    for (int row = 0; row < m_musics.size(); ++row) {
        if (m_musics.at(row).id == id)
            return row;
    }
    return -1;
}

std::optional<Music> Store::musicById(const QString &id) const
{
    const int row = rowOfId(id);
    if (row < 0)
        return std::nullopt;
    return m_musics.at(row);
}

bool Store::isGoneFromTable(const QString &id) const
{
    Statement select = m_db.prepare(selectExists);
    // SQLITE_DONE on the first step means the query ran and found no row. A found record gives
    // SQLITE_ROW and a lock or read error another code, and all of those give false.
    return select.bind(1, id) && select.step() == SQLITE_DONE;
}

std::optional<Music> Store::currentMusic(const QString &id) const
{
    std::optional<Music> music = musicById(id);
    if (!music)
        return std::nullopt;
    // Each waiting value wins over the list's. If the list says position 3 and a swap has written
    // 9, the result carries 9; with nothing waiting, value() falls back to the list's own 3.
    music->index = m_pendingPositions.value(id, music->index);
    music->favorite = m_pendingFavorites.value(id, music->favorite);
    return music;
}

// The pointer leads into m_musics, so it must not be kept across anything that changes the list.
// An empty name is not special here: it finds the first record without a hotkey.
const Music *Store::firstWithHotkey(const QString &hotkey) const
{
    for (const Music &m : m_musics) {
        if (m.hotkey == hotkey)
            return &m;
    }
    return nullptr;
}

void Store::emitRowChanged(int row, const QList<int> &roles)
{
    const QModelIndex i = index(row);
    emit dataChanged(i, i, roles);
}

// Rows read before an error stay in the list, so the caller has to compare the result with
// SQLITE_DONE before using them. The flag is only ever lowered, never raised: the caller sets it
// to true first, or passes null to skip the check.
int Store::readMusics(const char *sql, QList<Music> &into, bool *wholeNumbers) const
{
    Statement query = m_db.prepare(sql);
    int rc = query.isValid() ? query.step() : SQLITE_ERROR;
    const Music::Reader reader(query.handle());
    while (rc == SQLITE_ROW) {
        into.append(reader.read());
        if (wholeNumbers && !reader.positionIsWholeNumbers())
            *wholeNumbers = false;
        rc = query.step();
    }
    return rc;
}

void Store::sortByPosition(QList<Music> &musics)
{
    // Sorted as keys, then each record moved once to its place: sorting the
    // records themselves moves each many times and needs a second list's
    // worth of memory on the side, which a large library feels at start.
    struct Key
    {
        qint64 type;
        qint64 index;
        qsizetype row;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(musics.size()));
    for (qsizetype row = 0; row < musics.size(); ++row)
        keys.push_back({musics.at(row).type, musics.at(row).index, row});
    const auto before = [](const Key &a, const Key &b) {
        // The original row as last key makes every pair of keys distinct, so records that tie keep
        // their order even though std::sort is not stable.
        return std::tie(a.type, a.index, a.row) < std::tie(b.type, b.index, b.row);
    };
    // A table already in order ends here, with no record moved.
    if (std::is_sorted(keys.cbegin(), keys.cend(), before))
        return;
    std::sort(keys.begin(), keys.end(), before);
    // keys[at].row is the row whose record belongs at `at`: follow each
    // cycle of that permutation with one record held aside.
    std::vector<bool> placed(keys.size(), false);
    // Example: records C, A, B give sorted rows 1, 2, 0. From start 0, C is held aside, A moves to
    // 0, B moves to 1, and row 2 finds its source is the start, so C lands there. Starts 1 and 2
    // are then already placed and skipped.
    for (qsizetype start = 0; start < musics.size(); ++start) {
        if (placed[size_t(start)] || keys[size_t(start)].row == start)
            continue;
        Music held = std::move(musics[start]);
        qsizetype at = start;
        while (true) {
            placed[size_t(at)] = true;
            const qsizetype from = keys[size_t(at)].row;
            // The start's record was moved out first, so its place in the list is hollow; the
            // cycle must close with the held one.
            if (from == start) {
                musics[at] = std::move(held);
                break;
            }
            musics[at] = std::move(musics[from]);
            at = from;
        }
    }
}

void Store::loadMusics()
{
    // Filled on the side, so views keep the old list until the reset below and a failed read never
    // shows half-filled.
    QList<Music> loaded;
    QString error;
    bool locked = false;
    int rc = SQLITE_ERROR;
    if (!m_db.open()) {
        error = QStringLiteral("无法打开数据库: ") + m_db.path();
        qCWarning(lcLibrary, "cannot open %s", qUtf8Printable(m_db.path()));
    } else {
        // Room for every record at once: a list grown step by step keeps up
        // to twice the room it needs.
        if (Statement count = m_db.prepare(countAll); count.isValid() && count.step() == SQLITE_ROW)
            loaded.reserve(qsizetype(std::clamp<sqlite3_int64>(
                sqlite3_column_int64(count.handle(), 0), 0, reserveAtMost)));
        // Read in the table's own order and sorted here, which is far cheaper
        // than SQLite sorting whole rows. With every category and position a
        // whole number the two orders are the same (ties in the table's
        // order); anything else (a NULL, a text) is left to SQLite's rules.
        bool wholeNumbers = true;
        rc = readMusics(selectInTableOrder, loaded, &wholeNumbers);
        if (rc == SQLITE_DONE && wholeNumbers) {
            sortByPosition(loaded);
        } else if (rc == SQLITE_DONE) {
            // readMusics appends, so without this the second pass would list every sound twice.
            loaded.clear();
            rc = readMusics(selectAll, loaded, nullptr);
        }
        // Gives back room that was reserved but not filled, such as when the count was higher than
        // the rows read.
        loaded.squeeze();
        if (rc != SQLITE_DONE) {
            // Asked before anything else touches the connection, because the answer describes its
            // latest error.
            locked = m_db.lastErrorWasBusy();
            error = (locked ? QStringLiteral("数据库被占用: ") : QStringLiteral("无法读取数据库: "))
                + m_db.path();
            refused("reading the library");
            // Half a library would look like a library that lost sounds.
            loaded.clear();
        }
    }
    // The list now shows the table as it is: nothing written is still waiting.
    m_pendingPositions.clear();
    m_pendingFavorites.clear();
    // Compared before the move below, after which m_musics has the new size and the old one is
    // lost.
    const bool countChanges = loaded.size() != m_musics.size();
    beginResetModel();
    m_musics = std::move(loaded);
    endResetModel();
    if (countChanges)
        emit countChanged();
    // Comes last, so that whoever reacts to loadErrorChanged already finds the new list in place.
    setLoadError(error, locked);
}

namespace {
// The fields of a new sound, as both insert statements number them (1-7).
void bindNewMusic(Statement &insert, const Music &music)
{
    // Position, favourite and user are not taken from the record: the statement supplies favourite
    // and user as 1, and the position comes from the table or from ?8.
    insert.bind(1, music.type);
    insert.bind(2, music.id);
    insert.bind(3, music.title);
    insert.bind(4, music.hotkey);
    insert.bind(5, music.src);
    insert.bind(6, music.backcolor);
    insert.bind(7, music.forecolor);
}
} // namespace

std::optional<qint64> Store::insertRow(const Music &music)
{
    Statement insert = m_db.prepare(insertMusic);
    bindNewMusic(insert, music);
    if (insert.step() != SQLITE_ROW)
        return std::nullopt;
    // The position the database gave the row (NULL on an empty table reads as 0).
    const qint64 assigned = sqlite3_column_int64(insert.handle(), 0);
    // The returned row comes before the statement has finished. Outside a transaction the write is
    // committed only as the statement completes, so a failure can still show up at this second
    // step.
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    return assigned;
}

// True means the statement ran, not that a record matched. Callers look at m_db.changes() right
// after it, before another write replaces that number.
bool Store::updateRow(const Music &music)
{
    Statement update = m_db.prepare(updateMusicSql);
    update.bind(1, music.type);
    update.bind(2, music.title);
    update.bind(3, music.hotkey);
    update.bind(4, music.src);
    update.bind(5, music.backcolor);
    update.bind(6, music.forecolor);
    update.bind(7, music.id);
    return update.run();
}

// Repeats in the list what the insert wrote, whatever the passed record says: the assigned
// position, and 1 for favourite and user. If the literals in the insert statements change, these
// must follow, here and in addMusics().
void Store::appendAdded(const Music &music, qint64 assigned)
{
    Music added = music;
    added.index = assigned;
    added.favorite = 1;
    added.user = 1;
    const int row = int(m_musics.size());
    beginInsertRows({}, row, row);
    m_musics.append(added);
    endInsertRows();
    emit countChanged();
}

void Store::applyEdit(const Music &music)
{
    const int row = rowOfId(music.id);
    if (row < 0)
        return;
    // Position, favourite and user keep the list's values, because the update did not write them
    // and newer ones may be waiting.
    Music &m = m_musics[row];
    m.type = music.type;
    m.title = music.title;
    m.hotkey = music.hotkey;
    m.src = music.src;
    m.backcolor = music.backcolor;
    m.forecolor = music.forecolor;
    // DisplayRole is listed beside TitleRole because data() answers both with the title.
    emitRowChanged(row, {TypeRole, TitleRole, Qt::DisplayRole, HotkeyRole, SrcRole,
                         BackcolorRole, ForecolorRole});
}

bool Store::addMusic(const Music &music)
{
    if (!m_loadError.isEmpty())
        return false;
    const std::optional<qint64> assigned = insertRow(music);
    if (!assigned)
        return refused("adding a sound");
    appendAdded(music, *assigned);
    return true;
}

bool Store::addMusics(const QList<Music> &musics)
{
    if (!m_loadError.isEmpty())
        return false;
    if (musics.isEmpty())
        return true;
    // Each early return below leaves without commit(), so the rows inserted so far do not stay.
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return refused("adding sounds");
    Statement last = m_db.prepare(selectLastIndex);
    if (last.step() != SQLITE_ROW)
        return refused("adding sounds");
    // NULL on an empty table reads as 0, as for a single add.
    qint64 position = sqlite3_column_int64(last.handle(), 0);
    // Positions are kept aside until the commit, since the list must not show rows that may still
    // be undone.
    QList<qint64> assigned;
    assigned.reserve(musics.size());
    Statement insert = m_db.prepare(insertMusicAt);
    for (const Music &music : musics) {
        // SQLite refuses to bind to a statement that has been stepped and not reset. On the first
        // round there is nothing to reset and the call does no harm.
        sqlite3_reset(insert.handle());
        bindNewMusic(insert, music);
        // With 12 as the last position, three records get 13, 14 and 15. Reading it once is enough
        // because the read and the inserts share one transaction.
        insert.bind(8, ++position);
        if (insert.step() != SQLITE_DONE)
            return refused("adding sounds");
        assigned.append(position);
    }
    if (!transaction.commit())
        return refused("adding sounds");

    // One insertion for the whole batch: a view lays its grid out once.
    const int first = int(m_musics.size());
    // The last row is inclusive: a list of 10 gaining 3 announces rows 10 to 12. An empty batch
    // would announce an end before its start, which the early return above rules out.
    beginInsertRows({}, first, first + int(musics.size()) - 1);
    for (int i = 0; i < musics.size(); ++i) {
        Music added = musics.at(i);
        added.index = assigned.at(i);
        added.favorite = 1;
        added.user = 1;
        m_musics.append(added);
    }
    endInsertRows();
    emit countChanged();
    return true;
}

bool Store::updateMusic(const Music &music)
{
    if (!m_loadError.isEmpty())
        return false;
    if (!updateRow(music))
        return refused("saving a sound");
    // An id that is no longer in the table is a failed edit, not a silent one.
    if (m_db.changes() == 0) {
        qCWarning(lcLibrary, "saving a sound: %s is no longer in the library",
                  qUtf8Printable(music.id));
        return false;
    }
    applyEdit(music);
    return true;
}

Store::SwapOutcome Store::swap(const QString &cutId, const QString &targetId)
{
    if (!m_loadError.isEmpty())
        return SwapOutcome::Refused;

    // Both positions are read and written in one transaction, from the table
    // itself: the list may still be waiting for an earlier paste's notice.
    const auto refusedSwap = [this] {
        refused("pasting");
        return SwapOutcome::Refused;
    };
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return refusedSwap();
    // A record whose position is NULL reads as 0 and takes part in the exchange with that value.
    const auto positionOf = [this](const QString &id) -> std::optional<qint64> {
        Statement select = m_db.prepare(selectIndex);
        select.bind(1, id);
        if (select.step() != SQLITE_ROW)
            return std::nullopt;
        return sqlite3_column_int64(select.handle(), 0);
    };
    const std::optional<qint64> cutIndex = positionOf(cutId);
    if (!cutIndex) {
        qCWarning(lcLibrary, "pasting: the cut sound %s is no longer in the library",
                  qUtf8Printable(cutId));
        return SwapOutcome::CutGone;
    }
    const std::optional<qint64> targetIndex = positionOf(targetId);
    if (!targetIndex) {
        qCWarning(lcLibrary, "pasting: the target %s is no longer in the library",
                  qUtf8Printable(targetId));
        return SwapOutcome::Refused;
    }
    Statement first = m_db.prepare(updateIndex);
    // Crosswise: with the cut sound at 4 and the target at 9, the target is given 4 here and the
    // cut sound 9 below. Both values were read before either write.
    first.bind(1, *cutIndex);
    first.bind(2, targetId);
    if (!first.run())
        return refusedSwap();
    Statement second = m_db.prepare(updateIndex);
    second.bind(1, *targetIndex);
    second.bind(2, cutId);
    if (!second.run() || !transaction.commit())
        return refusedSwap();

    // Recorded only after the commit, and a later swap replaces an earlier value for the same id.
    // With A, B, C at 1, 2, 3, pasting A on B and then A on C leaves A 3, B 1, C 2 waiting.
    m_pendingPositions.insert(cutId, *targetIndex);
    m_pendingPositions.insert(targetId, *cutIndex);
    return SwapOutcome::Swapped;
}

// Changes the number but not the row, so the list may be out of order until sortMusics() runs.
void Store::setIndexOf(const QString &id, qint64 index)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    m_musics[row].index = index;
    emitRowChanged(row, {PositionRole});
}


void Store::sortMusics()
{
    // order[new row] is the old row. Positions 3, 1, 2 give order 1, 2, 0, and its inverse
    // newRowOf 2, 0, 1, which says where each old row went.
    QList<int> order(m_musics.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_musics.at(a).index < m_musics.at(b).index;
    });
    // Still counting upwards means no row moves, so views are spared a layout change.
    if (std::is_sorted(order.cbegin(), order.cend()))
        return;

    // Has to precede any move of the records: views and proxies answer it by saving persistent
    // indexes, which are collected below only after it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<Music> sorted;
    sorted.reserve(m_musics.size());
    QList<int> newRowOf(m_musics.size());
    for (int newRow = 0; newRow < order.size(); ++newRow) {
        sorted.append(std::move(m_musics[order.at(newRow)]));
        newRowOf[order.at(newRow)] = newRow;
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // The records have been moved out of m_musics by now, but its size is unchanged, so index()
    // still accepts each new row.
    for (const QModelIndex &i : before)
        after.append(index(newRowOf.at(i.row()), i.column()));
    m_musics = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool Store::toggleFavoriteInTable(const Music &music)
{
    if (!m_loadError.isEmpty())
        return false;
    Statement update = m_db.prepare(flipFavorite);
    update.bind(1, music.id);
    const int rc = update.step();
    // No row on the first step means no record had that id, so nothing was flipped.
    if (rc == SQLITE_DONE) {
        qCWarning(lcLibrary, "favourite: %s is no longer in the library",
                  qUtf8Printable(music.id));
        return false;
    }
    if (rc != SQLITE_ROW)
        return refused("changing a favourite");
    const qint64 favorite = sqlite3_column_int64(update.handle(), 0);
    // As with an insert, the statement must run to its end before the change counts as written.
    if (update.step() != SQLITE_DONE)
        return refused("changing a favourite");
    // Holds the value the table returned, so flipping twice before the list is refreshed leaves
    // just the final state.
    m_pendingFavorites.insert(music.id, favorite);
    return true;
}

bool Store::deleteMusic(const Music &music)
{
    if (!m_loadError.isEmpty())
        return false;
    Statement remove = m_db.prepare(deleteSql);
    remove.bind(1, music.id);
    if (!remove.run())
        return refused("deleting a sound");
    // Without this, hasWrittenChangesWaiting() would go on reporting changes for a record that no
    // longer exists.
    m_pendingPositions.remove(music.id);
    m_pendingFavorites.remove(music.id);
    const int row = rowOfId(music.id);
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        // The argument may refer to an element of this very list, so music must not be used after
        // this point. An id the list does not hold skips the block and still counts as deleted.
        m_musics.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }
    return true;
}

void Store::showWrittenChanges()
{
    // Taken out before any signal is sent, so a handler that writes another change adds to an
    // empty hash rather than to the one being walked.
    const QHash<QString, qint64> positions = std::exchange(m_pendingPositions, {});
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        setIndexOf(it.key(), it.value());
    // One sort after all positions are in; sorting between the two halves of a swap would work on
    // two records sharing a position.
    if (!positions.isEmpty())
        sortMusics();
    const QHash<QString, qint64> favorites = std::exchange(m_pendingFavorites, {});
    for (auto it = favorites.cbegin(); it != favorites.cend(); ++it) {
        const int row = rowOfId(it.key());
        if (row < 0 || m_musics.at(row).favorite == it.value())
            continue;
        m_musics[row].favorite = it.value();
        emitRowChanged(row, {FavoriteRole});
    }
}

std::optional<Music> Store::otherHolderOfHotkey(const QString &hotkey, const QString &id) const
{
    // Sounds without a hotkey all hold the empty name, and that is no conflict.
    if (hotkey.isEmpty())
        return std::nullopt;
    for (const Music &m : m_musics) {
        if (m.hotkey == hotkey && m.id != id)
            return m;
    }
    return std::nullopt;
}

bool Store::addMusicTakingHotkey(const Music &music)
{
    return saveTakingHotkey(music, true);
}

bool Store::updateMusicTakingHotkey(const Music &music)
{
    return saveTakingHotkey(music, false);
}

bool Store::saveTakingHotkey(const Music &music, bool isNew)
{
    // Nothing is written to a library that did not load.
    if (!m_loadError.isEmpty())
        return false;
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return refused("saving a sound");
    // Without a hotkey there is nothing to take, and the statement would rewrite every other
    // record whose key is empty.
    if (!music.hotkey.isEmpty()) {
        Statement clear = m_db.prepare(clearHotkeyOfOthers);
        clear.bind(1, music.hotkey);
        clear.bind(2, music.id);
        if (!clear.run())
            return refused("moving a hotkey");
    }
    qint64 assigned = 0;
    if (isNew) {
        const std::optional<qint64> inserted = insertRow(music);
        if (!inserted)
            return false;
        assigned = *inserted;
    } else {
        // A record deleted meanwhile must not lose another sound its key.
        if (!updateRow(music) || m_db.changes() == 0)
            return false;
    }
    // Up to here the list is untouched, so a failure at any step leaves it showing the old holder
    // with its key.
    if (!transaction.commit())
        return false;

    if (!music.hotkey.isEmpty()) {
        for (int row = 0; row < m_musics.size(); ++row) {
            Music &m = m_musics[row];
            // Mirrors the SQL: if F5 moves to sound B, every other record showing F5 is blanked
            // while B is passed over, its own fields being set below.
            if (m.hotkey == music.hotkey && m.id != music.id) {
                m.hotkey.clear();
                emitRowChanged(row, {HotkeyRole});
            }
        }
    }
    // On an add the old holders lose the key in the list before the new row appears, so no view
    // sees two sounds with the same one.
    if (isNew)
        appendAdded(music, assigned);
    else
        applyEdit(music);
    return true;
}
