#include "leveler.h"

#include "backgroundqueue.h"
#include "library/loudnesstable.h"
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
    bool fromTable = false;
};

// The gains appear batch by batch while a large library is measured.
constexpr qsizetype batchSize = 8;

std::optional<Result> levelOne(const QString &path, LoudnessTable &table,
                               const std::atomic<bool> *stop)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const qint64 size = info.size();
    const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    if (const auto row = table.find(path, size, mtime))
        return Result{path, loudness::gainFor({row->loudnessLufs, row->truePeakDbtp}), true};
    const auto measurement = loudness::measureFile(path, nullptr, stop);
    if (!measurement)
        return std::nullopt;
    // Kept even if the table refuses it: the sound plays levelled this run.
    (void)table.save(path, size, mtime, {measurement->loudnessLufs, measurement->truePeakDbtp});
    return Result{path, loudness::gainFor(*measurement), false};
}

} // namespace

Leveler::Leveler(Store &store, const QString &libraryPath, BackgroundQueue &queue,
                 Resolver resolve, QObject *parent)
    : QObject(parent), m_store(store), m_queue(&queue), m_resolve(std::move(resolve)),
      m_table(std::make_shared<LoudnessTable>(libraryPath))
{
    connect(&m_store, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                QStringList srcs;
                for (int row = first; row <= last; ++row)
                    srcs.append(m_store.musics().at(row).src);
                measure(srcs);
            });
    connect(&m_store, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (!roles.contains(Store::SrcRole))
                    return;
                QStringList srcs;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    srcs.append(m_store.musics().at(row).src);
                measure(srcs);
            });
}

Leveler::~Leveler() = default;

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
    QStringList unique = srcs;
    unique.removeDuplicates();
    const std::atomic<bool> *stop = m_queue->stopFlag();
    QPointer<Leveler> self(this);
    for (qsizetype first = 0; first < unique.size(); first += batchSize) {
        const QStringList batch = unique.mid(first, batchSize);
        m_queue->post(
            [batch, stop, resolve = m_resolve, table = m_table] {
                QList<Result> results;
                for (const QString &src : batch) {
                    if (stop->load(std::memory_order_relaxed))
                        break;
                    if (auto result = levelOne(resolve(src), *table, stop))
                        results.append(*result);
                }
                return results;
            },
            [self](const QList<Result> &results) {
                if (!self)
                    return;
                for (const Result &r : results) {
                    self->m_gains.insert(r.path, r.gain);
                    emit self->measured(r.path, r.gain, r.fromTable);
                }
            });
    }
}
