#include "board/soundhealth.h"

#include "board/backgroundqueue.h"
#include "board/soundfilewatch.h"
#include "library/store.h"
#include "board/soundcheck.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace {
// Marks appear batch by batch while a library is checked. Each batch's
// marks cost the window's thread a pass over the whole library, so a large
// library is checked in fewer, larger batches.
constexpr qsizetype smallestBatch = 32;
constexpr qsizetype mostBatches = 64;

qsizetype batchSizeFor(qsizetype files)
{
    return std::max(smallestBatch, (files + mostBatches - 1) / mostBatches);
}
} // namespace

SoundHealth::SoundHealth(Store &store, BackgroundQueue &queue, Resolver resolve,
                         DecodedBefore decodedBefore, QObject *parent)
    : QObject(parent), m_store(store), m_queue(&queue), m_resolve(std::move(resolve)),
      m_decodedBefore(std::move(decodedBefore))
{
    watchStore();
}

void SoundHealth::watchStore()
{
    // Sounds added, and sounds whose file was changed (a relink in the
    // editor), are checked again.
    watchSoundFiles(m_store, this, [this](const QStringList &srcs) { check(srcs); });
    connect(&m_store, &QAbstractItemModel::modelReset, this, &SoundHealth::checkAll);
}

void SoundHealth::checkAll()
{
    QStringList srcs;
    srcs.reserve(m_store.count());
    for (const Music &music : m_store.musics())
        srcs.append(music.src);
    // At start-up most files are as they were when last decoded: what is
    // kept of them answers without loading the decoder at all.
    checkFiles(srcs, true);
}

void SoundHealth::check(const QStringList &srcs)
{
    checkFiles(srcs, false);
}

void SoundHealth::checkFiles(const QStringList &srcs, bool trustDecodedBefore)
{
    if (!m_queue)
        return;
    QStringList unique = srcs;
    unique.removeDuplicates();
    const std::atomic<bool> *stop = m_queue->stopFlag();
    QPointer<SoundHealth> self(this);
    const qsizetype batchSize = batchSizeFor(unique.size());
    for (qsizetype first = 0; first < unique.size(); first += batchSize) {
        const QStringList batch = unique.mid(first, batchSize);
        m_queue->post(
            [batch, stop, resolve = m_resolve,
             decodedBefore = trustDecodedBefore ? m_decodedBefore : DecodedBefore()] {
                QList<QPair<QString, QString>> found;
                for (const QString &src : batch) {
                    if (stop->load(std::memory_order_relaxed))
                        break;
                    const QString path = resolve(src);
                    found.append({src, decodedBefore && decodedBefore(path)
                                           ? QString()
                                           : soundcheck::problemOf(path)});
                }
                return found;
            },
            [self](const QList<QPair<QString, QString>> &found) {
                if (!self)
                    return;
                self->setFileProblems(found);
                emit self->checked();
            });
    }
}

void SoundHealth::playFailed(const QString &src, const QString &)
{
    // Checked again rather than taking the player's words: a file that has
    // gone is said to be missing, as the start-up check says it.
    check({src});
}

void SoundHealth::playStarted(const QString &src)
{
    // Every play start says its file is fine: that costs one lookup.
    if (m_problems.contains(src))
        setFileProblems({{src, {}}});
}

void SoundHealth::setFileProblems(const QList<QPair<QString, QString>> &problems)
{
    QSet<QString> changed;
    for (const auto &[src, problem] : problems) {
        if (m_problems.value(src) == problem)
            continue;
        if (problem.isEmpty())
            m_problems.remove(src);
        else
            m_problems.insert(src, problem);
        changed.insert(src);
    }
    if (!changed.isEmpty())
        emit fileProblemsChanged(changed);
}
