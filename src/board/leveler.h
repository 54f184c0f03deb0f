#pragma once

#include "library/loudnesstable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class BackgroundQueue;
class Database;
class Store;

// Even loudness: each sound file is measured once (EBU R128), the result kept
// in the library file, and every sound played at the gain that brings it to
// the common loudness without clipping. Decoding and measuring run on a
// background queue of idle priority; the table is read once and written in
// batches on this thread, through the library's own connection, so an edit
// never waits for a lock of ours. The player only looks a gain up.
class Leveler : public QObject
{
    Q_OBJECT

public:
    // resolve: the file a record's src names (the player's rule); called on
    // the queue's thread.
    using Resolver = std::function<QString(const QString &src)>;

    // db: the library's connection (the store's).
    Leveler(Store &store, Database &db, BackgroundQueue &queue, Resolver resolve,
            QObject *parent = nullptr);
    // Writes what is still waiting to be kept.
    ~Leveler() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    // The gain to play the file at (the player's path): exactly 1 while
    // levelling is off or the file has not been measured yet.
    float gainFor(const QString &path) const;

    // Measures every sound's file that has no measurement for its current
    // state.
    void measureAll();
    // The files these srcs name; a file measured before and unchanged since
    // is read from the table, one that changed is measured again.
    void measure(const QStringList &srcs);

    // Writes the measurements made since the last write, in one transaction
    // (also a moment after each new one, and when the leveler goes).
    void keepMeasurements();

signals:
    // A file's gain is known: read from the table, or measured now.
    void measured(const QString &path, float gain, bool fromTable);

private:
    Store &m_store;
    QPointer<BackgroundQueue> m_queue;
    Resolver m_resolve;
    LoudnessTable m_table;
    bool m_tableRead = false;
    // The table's rows by path, as read and as measured since.
    QHash<QString, LoudnessTable::Row> m_known;
    QList<LoudnessTable::Row> m_unsaved;
    QTimer m_keepTimer;
    bool m_enabled = true;
    QHash<QString, float> m_gains;
};
