/*
 * Adds to the store's rows what each view shows beside the record: whether the sound plays, what
 * is wrong with its file, and its shown title. data() works these out on each call, so nothing is
 * cached here. When a mark source reports changed ids or paths, announce() tells the views which
 * of the shown rows to read again.
 */
#include "views/musicrowsproxy.h"

#include "board/playingmarks.h"
#include "board/soundhealth.h"
#include "library/builtintitles.h"
#include "library/store.h"

MusicRowsProxy::MusicRowsProxy(QObject *parent) : QSortFilterProxyModel(parent) {}

void MusicRowsProxy::setStore(Store *store)
{
    if (m_store == store)
        return;
    // Set before the source model, whose reset makes filters and views read records through
    // musicAtSource(), and that looks in m_store.
    m_store = store;
    setSourceModel(store);
    emit storeChanged();
}

void MusicRowsProxy::setMarks(PlayingMarks *playing, SoundHealth *health)
{
    // Without this, a second call would leave the former sources announcing, or one source
    // announcing twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_marksConnections))
        disconnect(connection);
    m_marksConnections.clear();
    m_playing = playing;
    m_health = health;
    if (playing) {
        m_marksConnections.append(
            connect(playing, &PlayingMarks::changed, this, [this](const QSet<QString> &ids) {
                announce([&ids](const Music &m) { return ids.contains(m.id); },
                         Store::IsPlayingRole);
            }));
    }
    if (health) {
        m_marksConnections.append(connect(
            health, &SoundHealth::fileProblemsChanged, this, [this](const QSet<QString> &srcs) {
                announce([&srcs](const Music &m) { return srcs.contains(m.src); },
                         Store::FileProblemRole);
            }));
    }
}

const Music *MusicRowsProxy::musicAtSource(int sourceRow) const
{
    if (!m_store || sourceRow < 0 || sourceRow >= m_store->count())
        return nullptr;
    // Points into the store's list: use it at once, never across a change of the store.
    return &m_store->musics().at(sourceRow);
}

QString MusicRowsProxy::musicIdAt(int row) const
{
    // A row out of range gives an empty id.
    return index(row, 0).data(Store::MusicIdRole).toString();
}

QVariant MusicRowsProxy::data(const QModelIndex &index, int role) const
{
    if (role != Store::TitleRole && role != Qt::DisplayRole && role != Store::IsPlayingRole &&
        role != Store::FileProblemRole)
        return QSortFilterProxyModel::data(index, role);
    const Music *music = index.isValid() ? musicAtSource(mapToSource(index).row()) : nullptr;
    if (!music)
        return QSortFilterProxyModel::data(index, role);
    switch (role) {
    case Store::IsPlayingRole:
        return m_playing && m_playing->contains(music->id);
    case Store::FileProblemRole:
        // Looked up by path, so records sharing a file show the same problem.
        return m_health ? m_health->fileProblem(music->src) : QString();
    default:
        return builtintitles::shownTitle(*music);
    }
}

void MusicRowsProxy::announce(const std::function<bool(const Music &)> &concerns, int role)
{
    // Only the rows shown: a page holds a part of the library, and a search
    // nothing at all most of the time.
    const int rows = rowCount();
    int runStart = -1;
    // Runs one past the last row, where the null record closes an open run: with 5 rows and hits
    // at 1, 2 and 4, it emits 1–2, then 4–4.
    for (int row = 0; row <= rows; ++row) {
        const Music *music = row < rows ? musicAtSource(mapToSource(index(row, 0)).row()) : nullptr;
        const bool hit = music && concerns(*music);
        if (hit && runStart < 0)
            runStart = row;
        if (!hit && runStart >= 0) {
            emit dataChanged(index(runStart, 0), index(row - 1, 0), {role});
            runStart = -1;
        }
    }
}
