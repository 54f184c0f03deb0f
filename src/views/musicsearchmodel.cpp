#include "views/musicsearchmodel.h"

#include "library/store.h"
#include "views/searchindex.h"
#include "views/searchkey.h"

MusicSearchModel::MusicSearchModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Rows follow the store's order; the proxy only filters. A changed title
    // is matched again at once.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &MusicSearchModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MusicSearchModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MusicSearchModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &MusicSearchModel::countChanged);
}

void MusicSearchModel::setStore(Store *store)
{
    if (m_store == store)
        return;
    m_store = store;
    setSourceModel(store);
    emit storeChanged();
}

void MusicSearchModel::setSearchIndex(SearchIndex *index)
{
    if (m_index == index)
        return;
    disconnect(m_keysConnection);
    m_index = index;
    if (m_index) {
        // Titles that matched by their characters alone may match by pinyin now.
        m_keysConnection = connect(m_index, &SearchIndex::keysAdded, this, [this] {
            if (!m_query.isEmpty())
                refilter();
        });
        if (!m_query.isEmpty())
            m_index->prepare();
    }
    refilter();
    emit searchIndexChanged();
}

void MusicSearchModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    const QString query = SearchKey::normalizedQuery(text);
    if (query != m_query) {
        const bool wasActive = isActive();
        m_query = query;
        m_queryBuckets = SearchKey::bucketsOf(m_query);
        if (m_index && isActive())
            m_index->prepare();
        refilter();
        if (wasActive != isActive())
            emit activeChanged();
    }
    emit textChanged();
}

void MusicSearchModel::refilter()
{
    // Each keystroke is a different set of rows altogether: a reset lets a
    // view rebuild the few tiles in sight instead of replaying thousands of
    // removals and insertions.
    beginResetModel();
    endResetModel();
}

QString MusicSearchModel::musicIdAt(int row) const
{
    return index(row, 0).data(Store::MusicIdRole).toString();
}

bool MusicSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_query.isEmpty() || !m_store || sourceParent.isValid() || sourceRow >= m_store->count())
        return false;
    const QString &title = m_store->musics().at(sourceRow).title;
    if (const SearchKey *key = m_index ? m_index->keyOf(title) : nullptr)
        return key->matches(m_query, m_queryBuckets);
    return SearchKey::fromTitle(title).matches(m_query, m_queryBuckets);
}
