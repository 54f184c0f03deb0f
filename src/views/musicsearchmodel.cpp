#include "views/musicsearchmodel.h"

#include "library/builtintitles.h"
#include "library/music.h"
#include "library/store.h"
#include "views/categorylabels.h"
#include "views/searchindex.h"
#include "views/searchkey.h"

#include <algorithm>

MusicSearchModel::MusicSearchModel(QObject *parent) : MusicRowsProxy(parent)
{
    // Rows follow the store's order; the proxy only filters. A changed title
    // is matched again at once.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &MusicSearchModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MusicSearchModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MusicSearchModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &MusicSearchModel::countChanged);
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
    matchNames();
    // Each keystroke is a different set of rows altogether: a reset lets a
    // view rebuild the few tiles in sight instead of replaying thousands of
    // removals and insertions.
    beginResetModel();
    endResetModel();
}

bool MusicSearchModel::matches(const QString &text) const
{
    if (const SearchKey *key = m_index ? m_index->keyOf(text) : nullptr)
        return key->matches(m_query, m_queryBuckets);
    return SearchKey::fromTitle(text).matches(m_query, m_queryBuckets);
}

void MusicSearchModel::matchNames()
{
    m_matchingCategories = 0;
    m_matchingBuiltIns.clear();
    if (m_query.isEmpty())
        return;
    // A handful of names, read once per keystroke rather than once per record.
    // A category is found by the beginning of its name or of a word in it
    // ("horror", "kid", "笑声"), not by any letter inside: nearly every name
    // holds an "a", and every Chinese one ends in 音效.
    const QStringList labels = categoryLabels();
    for (int type = 1; type < labels.size() && type < 32; ++type) {
        const QString &label = labels.at(type);
        for (qsizetype i = 0; i < label.size(); ++i) {
            if ((i == 0 || label.at(i - 1).isSpace()) && !label.at(i).isSpace()
                && SearchKey::normalizedQuery(label.mid(i)).startsWith(m_query)) {
                m_matchingCategories |= 1u << type;
                break;
            }
        }
    }
    if (m_builtInNames.isEmpty()) {
        for (const QString &id : builtintitles::ids()) {
            Music seed;
            seed.id = id;
            seed.title = builtintitles::seedTitle(id);
            const QString &stored = seed.title;
            QStringList names{builtintitles::englishTitle(id), builtintitles::shownTitle(seed)};
            names.removeAll(stored);
            names.removeAll(QString());
            names.removeDuplicates();
            QList<SearchKey> keys;
            for (const QString &name : std::as_const(names))
                keys.append(SearchKey::fromTitle(name));
            m_builtInNames.append({id, keys});
        }
    }
    for (const auto &[id, keys] : std::as_const(m_builtInNames)) {
        if (std::any_of(keys.cbegin(), keys.cend(), [this](const SearchKey &key) {
                return key.matches(m_query, m_queryBuckets);
            }))
            m_matchingBuiltIns.insert(id);
    }
}

bool MusicSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const Music *found = m_query.isEmpty() || sourceParent.isValid() ? nullptr : musicAtSource(sourceRow);
    if (!found)
        return false;
    const Music &music = *found;
    if (music.type > 0 && music.type < 32 && (m_matchingCategories & (1u << music.type)))
        return true;
    // A built-in sound's other names count only while it has its seed's title.
    if (music.user == 0 && m_matchingBuiltIns.contains(music.id)
        && builtintitles::isUnrenamed(music))
        return true;
    return matches(music.title);
}
