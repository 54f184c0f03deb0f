/*
 * Works out a playback gain for each sound file away from the window's thread and keeps the
 * results. measure() drops duplicates, cuts the srcs into batches and posts each to the queue with
 * a copy of the known rows; the worker half calls levelOne(), and the result half alone changes
 * m_gains, m_known and m_unsaved. New rows wait in m_unsaved until the timer or the destructor has
 * keepMeasurements() write them.
 */
#include "board/leveler.h"

#include "board/backgroundqueue.h"
#include "board/soundfilewatch.h"
#include "library/store.h"
#include "loudness/loudness.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>

namespace {

struct Result
{
    QString path;
    float gain = 1.0f;
    // Set when the file was measured now, to be kept.
    std::optional<LoudnessTable::Row> measured;
};

// The gains appear batch by batch while a large library is measured.
constexpr qsizetype batchSize = 8;
// New measurements are written together, at most this often.
constexpr int keepDelayMs = 2000;

float gainOf(const LoudnessTable::Row &row)
{
    return loudness::gainFor({row.loudnessLufs, row.truePeakDbtp});
}

// Runs on the worker. Gives nothing when the path is no regular file or measuring yields no
// result; no gain is then stored, and gainFor() goes on answering 1.
std::optional<Result> levelOne(const QString &path, const QHash<QString, LoudnessTable::Row> &known,
                               const std::atomic<bool> *stop)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // Size and time are read before measuring: if the file changes meanwhile, the row carries the
    // old stamp and no longer matches next time.
    const qint64 size = info.size();
    const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    const auto found = known.constFind(path);
    if (found != known.cend() && found->size == size && found->mtimeMs == mtime)
        return Result{path, gainOf(*found), std::nullopt};
    const auto measurement = loudness::measureFile(path, nullptr, stop);
    if (!measurement)
        return std::nullopt;
    LoudnessTable::Row row{path, size, mtime, measurement->loudnessLufs, measurement->truePeakDbtp};
    return Result{path, gainOf(row), row};
}

} // namespace

Leveler::Leveler(Store &store, Database &db, BackgroundQueue &queue, Resolver resolve,
                 QObject *parent)
    : QObject(parent), m_store(store), m_queue(&queue), m_resolve(std::move(resolve)),
      m_table(db)
{
    m_keepTimer.setSingleShot(true);
    m_keepTimer.setInterval(keepDelayMs);
    connect(&m_keepTimer, &QTimer::timeout, this, &Leveler::keepMeasurements);
    watchSoundFiles(m_store, this, [this](const QStringList &srcs) { measure(srcs); });
}

Leveler::~Leveler()
{
    keepMeasurements();
}

void Leveler::keepMeasurements()
{
    // A direct call makes the pending timed write needless.
    m_keepTimer.stop();
    // Kept for the next write when the library refuses this one.
    if (m_table.save(m_unsaved))
        m_unsaved.clear();
}

void Leveler::setEnabled(bool on)
{
    m_enabled = on;
}

float Leveler::gainFor(const QString &path) const
{
    return m_enabled ? m_gains.value(path, 1.0f) : 1.0f;
}

void Leveler::measureAll()
{
    QStringList srcs;
    srcs.reserve(m_store.count());
    for (const Music &music : m_store.musics())
        srcs.append(music.src);
    measure(srcs);
}

void Leveler::measure(const QStringList &srcs)
{
    if (!m_queue)
        return;
    // Read on first use, and once only; later rows are added to m_known as they come in.
    if (!m_tableRead) {
        m_known = m_table.readAll();
        m_tableRead = true;
    }
    QStringList unique = srcs;
    unique.removeDuplicates();
    const std::atomic<bool> *stop = m_queue->stopFlag();
    QPointer<Leveler> self(this);
    // 20 different srcs make batches of 8, 8 and 4.
    for (qsizetype first = 0; first < unique.size(); first += batchSize) {
        const QStringList batch = unique.mid(first, batchSize);
        // The worker reads its own copy of what is known; this thread's
        // later changes do not reach it.
        m_queue->post(
            [batch, stop, resolve = m_resolve, known = m_known] {
                QList<Result> results;
                for (const QString &src : batch) {
                    // On stop, what the batch has so far is still returned.
                    if (stop->load(std::memory_order_relaxed))
                        break;
                    if (auto result = levelOne(resolve(src), known, stop))
                        results.append(*result);
                }
                return results;
            },
            [self](const QList<Result> &results) {
                // The leveler may be gone by the time a batch is done.
                if (!self)
                    return;
                for (const Result &r : results) {
                    self->m_gains.insert(r.path, r.gain);
                    if (r.measured) {
                        self->m_known.insert(r.path, *r.measured);
                        self->m_unsaved.append(*r.measured);
                        // A running timer is not restarted, or a steady flow of results closer
                        // than two seconds apart would put off the write until the flow ended.
                        if (!self->m_keepTimer.isActive())
                            self->m_keepTimer.start();
                    }
                    emit self->measured(r.path, r.gain, !r.measured.has_value());
                }
            });
    }
}
