#pragma once

#include "views/searchkey.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <memory>

class HanReadings;
class Store;

// The search keys of every title in the library, each made once: when the
// library loads, when a sound is added and when a title changes. Keys are
// made on a worker thread, since reading pinyin through ICU takes a second
// the first time; until a title's key is there, the title matches by its
// characters alone.
class SearchIndex : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The search index is owned by the application")

    // Whether every title of the library has its key.
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY completeChanged)

public:
    explicit SearchIndex(Store &store, QObject *parent = nullptr);
    ~SearchIndex() override;

    // Starts making keys: for the titles there are now and, from then on,
    // for every new title. Before the first call nothing is made, so that
    // the library can load without paying for it.
    void prepare();

    // A title's key; null while it is still being made.
    [[nodiscard]] const SearchKey *keyOf(const QString &title) const;
    bool isComplete() const { return m_prepared && m_pending.isEmpty() && !m_running; }
    // Blocks until the keys asked for so far are made (for tests and benchmarks).
    void waitForKeys();

signals:
    // Some titles have their keys now: a search should run again.
    void keysAdded();
    void completeChanged();

private:
    void want(int firstRow, int lastRow);
    void startNext();
    void take(const QList<std::pair<QString, SearchKey>> &made);

    Store &m_store;
    QHash<QString, SearchKey> m_keys;
    QSet<QString> m_pending; // titles without a key, not yet handed to the worker
    bool m_prepared = false;
    bool m_running = false;
    // Used by the worker only, one batch at a time.
    std::unique_ptr<HanReadings> m_readings;
    QThreadPool m_worker;
};
