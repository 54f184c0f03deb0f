#include "views/musicpagemodel.h"

#include "library/store.h"

MusicPageModel::MusicPageModel(QObject *parent) : MusicRowsProxy(parent)
{
    // Rows follow the store's order; the proxy only filters.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &MusicPageModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MusicPageModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MusicPageModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &MusicPageModel::countChanged);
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

int MusicPageModel::rowOfId(const QString &id) const
{
    if (!store())
        return -1;
    const int sourceRow = store()->rowOfId(id);
    if (sourceRow < 0)
        return -1;
    return mapFromSource(store()->index(sourceRow)).row();
}

bool MusicPageModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const Music *music = sourceParent.isValid() ? nullptr : musicAtSource(sourceRow);
    if (!music)
        return false;
    if (m_typeIndex == 0)
        return music->favorite == 1;
    return music->type == m_typeIndex;
}
