#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BackgroundQueue;
class LoudnessTable;
class Store;

// Even loudness: each sound file is measured once (EBU R128), the result kept
// in the library file, and every sound played at the gain that brings it to
// the common loudness without clipping. Measuring runs on a background queue
// of idle priority; the player only looks a gain up, on its own thread.
class Leveler : public QObject
{
    Q_OBJECT

public:
    // resolve: the file a record's src names (the player's rule); called on
    // the queue's thread.
    using Resolver = std::function<QString(const QString &src)>;

    Leveler(Store &store, const QString &libraryPath, BackgroundQueue &queue, Resolver resolve,
            QObject *parent = nullptr);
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

signals:
    // A file's gain is known: read from the table, or measured now.
    void measured(const QString &path, float gain, bool fromTable);

private:
    Store &m_store;
    QPointer<BackgroundQueue> m_queue;
    Resolver m_resolve;
    // Used on the queue's thread only.
    std::shared_ptr<LoudnessTable> m_table;
    bool m_enabled = true;
    QHash<QString, float> m_gains;
};
