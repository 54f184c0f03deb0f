/*
 * Turns library titles into search keys in batches, one batch at a time. The store's signals and
 * prepare() lead to want(), which collects titles without a key; startNext() hands the whole set
 * to the worker, and take() stores the result back on the index's thread and starts the next
 * batch. Only the batch's own copies and the readings are touched on the worker, so the key table
 * needs no lock.
 */
#include "views/searchindex.h"

#include "views/hanreadings.h"
#include "library/store.h"

#include <QCoreApplication>

SearchIndex::SearchIndex(Store &store, QObject *parent)
    : QObject(parent), m_store(store), m_readings(std::make_unique<HanReadings>())
{
    m_worker.setMaxThreadCount(1);
    connect(&m_store, &QAbstractItemModel::modelReset, this,
            [this] { want(0, m_store.count() - 1); });
    connect(&m_store, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { want(first, last); });
    connect(&m_store, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(Store::TitleRole))
                    want(topLeft.row(), bottomRight.row());
            });
}

SearchIndex::~SearchIndex()
{
    // The worker uses the readings; it finishes its batch before they go.
    m_worker.waitForDone();
}

void SearchIndex::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // An empty store gives a last row of -1, and the loop in want() then runs zero times.
    want(0, m_store.count() - 1);
}

const SearchKey *SearchIndex::keyOf(const QString &title) const
{
    const auto found = m_keys.constFind(title);
    return found == m_keys.cend() ? nullptr : &*found;
}

void SearchIndex::waitForKeys()
{
    // Waiting for the worker is not enough: its result arrives as a posted event, delivered here
    // by hand. That take() may start another batch from titles collected meanwhile, so both steps
    // repeat until nothing is left.
    while (!isComplete() && m_prepared) {
        m_worker.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

void SearchIndex::want(int firstRow, int lastRow)
{
    if (!m_prepared)
        return;
    const bool wasComplete = isComplete();
    for (int row = std::max(firstRow, 0); row <= lastRow && row < m_store.count(); ++row) {
        const QString &title = m_store.musics().at(row).title;
        // A title in the running batch has no key yet and may be queued again; its second key just
        // replaces an equal one.
        if (!m_keys.contains(title))
            m_pending.insert(title);
    }
    if (!m_running)
        startNext();
    if (wasComplete != isComplete())
        emit completeChanged();
}

void SearchIndex::startNext()
{
    if (m_pending.isEmpty())
        return;
    const QStringList titles(m_pending.cbegin(), m_pending.cend());
    m_pending.clear();
    m_running = true;
    HanReadings *readings = m_readings.get();
    m_worker.start([this, readings, titles] {
        QList<std::pair<QString, SearchKey>> made;
        made.reserve(titles.size());
        const SearchKey::SyllableLookup syllableOf = [readings](char32_t character) {
            return readings->syllableOf(character);
        };
        for (const QString &title : titles)
            made.append({title, SearchKey::fromTitle(title, syllableOf)});
        // Back on the index's thread (which waits for this task before it
        // destroys the index).
        QMetaObject::invokeMethod(
            this, [this, made] { take(made); }, Qt::QueuedConnection);
    });
}

void SearchIndex::take(const QList<std::pair<QString, SearchKey>> &made)
{
    for (const auto &[title, key] : made)
        m_keys.insert(title, key);
    m_running = false;
    // Before the check below, so titles that gathered during this batch keep the index incomplete.
    startNext();
    emit keysAdded();
    if (isComplete())
        emit completeChanged();
}
