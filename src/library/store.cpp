#include "store.h"

#include "database.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {
constexpr const char *selectAll = " select * from tb_music order by type, [index] ";
constexpr const char *insertMusic =
    "insert into tb_music (type, id, [index], title, hotkey, src, backcolor, forecolor, "
    "favorite, user) values (?1, ?2, (select max(ifnull([index],0)) + 1 from tb_music), "
    "?3, ?4, ?5, ?6, ?7, 1, 1) returning [index]";
constexpr const char *updateMusicSql =
    "update tb_music set type = ?1, title = ?2, hotkey = ?3, src = ?4, backcolor = ?5, "
    "forecolor = ?6 where id = ?7";
constexpr const char *updateIndex = "update tb_music set [index] = ?1 where id = ?2";
constexpr const char *updateFavorite = "update tb_music set favorite = ?1 where id = ?2";
constexpr const char *deleteSql = "delete from tb_music where id = ?1";
} // namespace

Store::Store(Database &db, QObject *parent) : QAbstractListModel(parent), m_db(db)
{
    loadMusics();
}

int Store::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_musics.size());
}

QVariant Store::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Music &m = m_musics.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return m.title;
    case MusicIdRole:
        return m.id;
    case IsCheckedRole:
        return m.isChecked;
    case IsPlayingRole:
        return m.isPlaying;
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
    default:
        return {};
    }
}

QHash<int, QByteArray> Store::roleNames() const
{
    return {
        {MusicIdRole, "musicId"},     {IsCheckedRole, "isChecked"},
        {IsPlayingRole, "isPlaying"}, {TypeRole, "type"},
        {PositionRole, "position"},   {TitleRole, "title"},
        {HotkeyRole, "hotkey"},       {SrcRole, "src"},
        {BackcolorRole, "backcolor"}, {ForecolorRole, "forecolor"},
        {FavoriteRole, "favorite"},   {UserRole, "user"},
    };
}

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

const Music *Store::firstWithHotkey(const QString &hotkey) const
{
    for (const Music &m : m_musics) {
        if (m.hotkey == hotkey)
            return &m;
    }
    return nullptr;
}

void Store::setEditMode(bool on)
{
    if (m_isEditMode == on)
        return;
    m_isEditMode = on;
    emit isEditModeChanged();
}

void Store::setPaste(bool on)
{
    if (m_isPaste == on)
        return;
    m_isPaste = on;
    emit isPasteChanged();
}

void Store::setFavorite(bool on)
{
    if (m_isFavorite == on)
        return;
    m_isFavorite = on;
    emit isFavoriteChanged();
}

void Store::setCutMusic(const Music &music)
{
    m_cutMusic = music;
    emit cutMusicChanged();
}

void Store::emitRowChanged(int row, const QList<int> &roles)
{
    const QModelIndex i = index(row);
    emit dataChanged(i, i, roles);
}

void Store::setPlayingMarks(const QSet<QString> &ids)
{
    for (int row = 0; row < m_musics.size(); ++row) {
        Music &m = m_musics[row];
        const bool playing = ids.contains(m.id);
        if (m.isPlaying != playing) {
            m.isPlaying = playing;
            emitRowChanged(row, {IsPlayingRole});
        }
    }
}

QStringList Store::clearPlayingMarks()
{
    QStringList titles;
    for (const Music &m : std::as_const(m_musics)) {
        if (m.isPlaying)
            titles.append(m.title);
    }
    setPlayingMarks({});
    return titles;
}

QSet<QString> Store::playingIds() const
{
    QSet<QString> ids;
    for (const Music &m : m_musics) {
        if (m.isPlaying)
            ids.insert(m.id);
    }
    return ids;
}

void Store::loadMusics()
{
    QList<Music> loaded;
    if (m_db.open()) {
        Statement query = m_db.prepare(selectAll);
        while (query.step() == SQLITE_ROW)
            loaded.append(Music::fromRow(query.handle()));
    }
    const bool countChanges = loaded.size() != m_musics.size();
    beginResetModel();
    m_musics = std::move(loaded);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

bool Store::addMusic(const Music &music)
{
    Statement insert = m_db.prepare(insertMusic);
    insert.bind(1, music.type);
    insert.bind(2, music.id);
    insert.bind(3, music.title);
    insert.bind(4, music.hotkey);
    insert.bind(5, music.src);
    insert.bind(6, music.backcolor);
    insert.bind(7, music.forecolor);
    if (insert.step() != SQLITE_ROW)
        return false;
    // The position the database gave the row (NULL on an empty table reads as 0);
    // the record in memory carries it, so a later paste writes the true value.
    const qint64 assigned = sqlite3_column_int(insert.handle(), 0);
    if (insert.step() != SQLITE_DONE)
        return false;

    Music added = music;
    added.index = assigned;
    added.favorite = 1;
    added.user = 1;
    const int row = int(m_musics.size());
    beginInsertRows({}, row, row);
    m_musics.append(added);
    endInsertRows();
    emit countChanged();
    return true;
}

bool Store::updateMusic(const Music &music)
{
    Statement update = m_db.prepare(updateMusicSql);
    update.bind(1, music.type);
    update.bind(2, music.title);
    update.bind(3, music.hotkey);
    update.bind(4, music.src);
    update.bind(5, music.backcolor);
    update.bind(6, music.forecolor);
    update.bind(7, music.id);
    // An id that is no longer in the table is a failed edit, not a silent one.
    if (!update.run() || m_db.changes() == 0)
        return false;

    const int row = rowOfId(music.id);
    if (row >= 0) {
        Music &m = m_musics[row];
        m.type = music.type;
        m.title = music.title;
        m.hotkey = music.hotkey;
        m.src = music.src;
        m.backcolor = music.backcolor;
        m.forecolor = music.forecolor;
        emitRowChanged(row, {TypeRole, TitleRole, Qt::DisplayRole, HotkeyRole, SrcRole,
                             BackcolorRole, ForecolorRole});
    }
    return true;
}

bool Store::swapIndexInTable()
{
    if (!m_cutMusic || !m_oldMusic)
        return false;
    const Music cut = *m_cutMusic;
    const Music old = *m_oldMusic;

    // Both positions change together or not at all.
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return false;
    Statement first = m_db.prepare(updateIndex);
    first.bind(1, cut.index);
    first.bind(2, old.id);
    if (!first.run())
        return false;
    Statement second = m_db.prepare(updateIndex);
    second.bind(1, old.index);
    second.bind(2, cut.id);
    if (!second.run() || !transaction.commit())
        return false;

    m_pendingSwaps.append({cut.id, old.index, old.id, cut.index});
    // The cut record now sits at the target's old position; a further paste
    // before this one reaches the list must start from there.
    m_cutMusic->index = old.index;
    return true;
}

void Store::setIndexOf(const QString &id, qint64 index)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    m_musics[row].index = index;
    emitRowChanged(row, {PositionRole});
}

void Store::swapIndexInList()
{
    QList<PendingSwap> swaps = std::exchange(m_pendingSwaps, {});
    if (swaps.isEmpty() && m_cutMusic && m_oldMusic)
        swaps.append({m_cutMusic->id, m_oldMusic->index, m_oldMusic->id, m_cutMusic->index});
    if (swaps.isEmpty())
        return;
    for (const PendingSwap &swap : swaps) {
        setIndexOf(swap.cutId, swap.cutIndex);
        setIndexOf(swap.oldId, swap.oldIndex);
    }
    sortMusics();
    // A record cut after the paste was made is a new cut, and stays.
    const bool cutWasPasted = m_cutMusic
        && std::any_of(swaps.cbegin(), swaps.cend(),
                       [this](const PendingSwap &s) { return s.cutId == m_cutMusic->id; });
    if (cutWasPasted) {
        m_cutMusic.reset();
        emit cutMusicChanged();
    }
}

void Store::sortMusics()
{
    QList<int> order(m_musics.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_musics.at(a).index < m_musics.at(b).index;
    });
    if (std::is_sorted(order.cbegin(), order.cend()))
        return;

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
    for (const QModelIndex &i : before)
        after.append(index(newRowOf.at(i.row()), i.column()));
    m_musics = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool Store::toggleFavoriteInTable(const Music &music)
{
    Statement update = m_db.prepare(updateFavorite);
    update.bind(1, qint64(music.favorite == 0 ? 1 : 0));
    update.bind(2, music.id);
    if (!update.run())
        return false;
    m_pendingFavorites.append(music);
    return true;
}

void Store::toggleFavoriteInList(const Music &music)
{
    const int row = rowOfId(music.id);
    if (row < 0)
        return;
    m_musics[row].favorite = music.favorite == 0 ? 1 : 0;
    emitRowChanged(row, {FavoriteRole});
}

bool Store::deleteMusic(const Music &music)
{
    Statement remove = m_db.prepare(deleteSql);
    remove.bind(1, music.id);
    if (!remove.run())
        return false;
    const int row = rowOfId(music.id);
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_musics.removeAt(row);
        endRemoveRows();
        emit countChanged();
    }
    return true;
}

void Store::commitPending()
{
    if (m_isPaste) {
        swapIndexInList();
        setPaste(false);
    }
    if (m_isFavorite) {
        const QList<Music> favorites = std::exchange(m_pendingFavorites, {});
        for (const Music &music : favorites)
            toggleFavoriteInList(music);
        setFavorite(false);
    }
}
