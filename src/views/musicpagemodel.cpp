#include "views/musicpagemodel.h"

#include "library/builtintitles.h"
#include "library/store.h"

MusicPageModel::MusicPageModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Rows follow the store's order; the proxy only filters.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &MusicPageModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MusicPageModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MusicPageModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &MusicPageModel::countChanged);
}

void MusicPageModel::setStore(Store *store)
{
    if (m_store == store)
        return;
    m_store = store;
    setSourceModel(store);
    emit storeChanged();
}

void MusicPageModel::setTypeIndex(int typeIndex)
{
    if (m_typeIndex == typeIndex)
        return;
    // Another page is a different set of rows altogether: a reset lets a view
    // rebuild the few tiles in sight instead of replaying thousands of removals.
    beginResetModel();
    m_typeIndex = typeIndex;
    endResetModel();
    emit typeIndexChanged();
}

QString MusicPageModel::musicIdAt(int row) const
{
    return index(row, 0).data(Store::MusicIdRole).toString();
}

int MusicPageModel::rowOfId(const QString &id) const
{
    if (!m_store)
        return -1;
    const int sourceRow = m_store->rowOfId(id);
    if (sourceRow < 0)
        return -1;
    return mapFromSource(m_store->index(sourceRow)).row();
}

QVariant MusicPageModel::data(const QModelIndex &index, int role) const
{
    if ((role == Store::TitleRole || role == Qt::DisplayRole) && m_store && index.isValid()) {
        const int row = mapToSource(index).row();
        if (row >= 0 && row < m_store->count())
            return builtintitles::shownTitle(m_store->musics().at(row));
    }
    return QSortFilterProxyModel::data(index, role);
}

bool MusicPageModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_store || sourceParent.isValid() || sourceRow >= m_store->count())
        return false;
    const Music &music = m_store->musics().at(sourceRow);
    if (m_typeIndex == 0)
        return music.favorite == 1;
    return music.type == m_typeIndex;
}
