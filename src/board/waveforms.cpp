/*
 * Answers a request in up to two background jobs: the first resolves the src and reads the file's
 * state, the second loads the peaks from the cache folder or decodes them, and is posted when
 * memory holds none for that state. Requests of one src share a Pending entry. Its withdrawn flag
 * both stops the decoding and identifies the round, so a late result cannot answer a newer
 * request. The jobs work on captured copies; m_pending and m_kept are left to the methods and the
 * result callbacks.
 */
#include "board/waveforms.h"

#include "board/backgroundqueue.h"
#include "audio/waveformpeaks.h"
#include "board/waveformfiles.h"

#include <QDateTime>
#include <QFileInfo>

Waveforms::Waveforms(BackgroundQueue &queue, Resolver resolve, QString cacheFolder,
                     QObject *parent)
    : QObject(parent), m_queue(&queue), m_resolve(std::move(resolve)),
      m_cacheFolder(std::move(cacheFolder))
{
}

QString Waveforms::keyOf(const FileState &state)
{
    return QStringLiteral("%1\n%2\n%3").arg(state.path).arg(state.size).arg(state.mtimeMs);
}

// The flags are compared as pointers: after a withdraw and a new request the src has an entry
// again, but with another flag, and the older round must not answer it. The entry is erased before
// the caller emits, so a slot that requests the same src again starts a new round.
bool Waveforms::answer(const QString &src, const std::shared_ptr<std::atomic<bool>> &withdrawn)
{
    const auto found = m_pending.constFind(src);
    if (withdrawn->load() || found == m_pending.cend() || found->withdrawn != withdrawn)
        return false;
    m_pending.erase(found);
    return true;
}

void Waveforms::withdraw(const QString &src)
{
    const auto found = m_pending.find(src);
    // With two requests open, the first withdraw leaves wanted at 1 and the decoding goes on; the
    // second brings it to 0 and stops it.
    if (found == m_pending.end() || --found->wanted > 0)
        return;
    found->withdrawn->store(true);
    m_pending.erase(found);
}

void Waveforms::request(const QString &src)
{
    if (!m_queue)
        return;
    // Creates the entry, with a fresh flag, when the src has none.
    Pending &pending = m_pending[src];
    // One answer serves every request of the src made before it.
    if (pending.wanted++ > 0)
        return;
    // First only the file's state, which is quick: what is kept for it
    // answers without decoding anything.
    m_queue->post(
        [src, resolve = m_resolve] {
            FileState state;
            state.path = resolve(src);
            const QFileInfo info(state.path);
            if (!info.isFile()) {
                state.problem = info.exists() ? tr("不是声音文件") : tr("文件不存在");
                return state;
            }
            state.size = info.size();
            state.mtimeMs = info.lastModified().toMSecsSinceEpoch();
            return state;
        },
        [self = QPointer<Waveforms>(this), src, withdrawn = pending.withdrawn](FileState state) {
            if (self)
                self->onFileState(src, state, withdrawn);
        });
}

void Waveforms::onFileState(const QString &src, const FileState &state,
                            const std::shared_ptr<std::atomic<bool>> &withdrawn)
{
    // Stops a withdrawn round here, before a decoding job is posted for it.
    if (withdrawn->load())
        return;
    if (!state.problem.isEmpty()) {
        if (answer(src, withdrawn))
            emit failed(src, state.problem);
        return;
    }
    if (const Peaks *kept = m_kept.object(keyOf(state))) {
        if (answer(src, withdrawn))
            emit ready(src, *kept);
        return;
    }
    decode(src, state, withdrawn);
}

void Waveforms::decode(const QString &src, const FileState &state,
                       const std::shared_ptr<std::atomic<bool>> &withdrawn)
{
    if (!m_queue)
        return;
    struct Outcome
    {
        Peaks peaks;
        QString error;
    };
    m_queue->post(
        [key = WaveformFiles::Key{state.path, state.size, state.mtimeMs},
         files = WaveformFiles(m_cacheFolder), stop = m_queue->stopFlag(), withdrawn] {
            Outcome outcome;
            if (auto kept = files.load(key)) {
                outcome.peaks = std::make_shared<const Waveform>(std::move(*kept));
                return outcome;
            }
            // The callback lets either the queue's stop flag or a withdrawal end the decoding.
            // Relaxed loads are enough, since the flags guard no other data.
            auto peaks = waveform::peaksOfFile(key.path, waveform::defaultBuckets, &outcome.error,
                                               [stop, &withdrawn] {
                                                   return stop->load(std::memory_order_relaxed) ||
                                                          withdrawn->load(std::memory_order_relaxed);
                                               });
            if (!peaks)
                return outcome;
            auto made = std::make_shared<const Waveform>(Waveform{
                std::move(peaks->mins), std::move(peaks->maxs), peaks->durationMs()});
            // Not kept is only slower next time.
            (void)files.store(key, *made);
            outcome.peaks = std::move(made);
            return outcome;
        },
        [self = QPointer<Waveforms>(this), src, key = keyOf(state), withdrawn](Outcome outcome) {
            if (!self)
                return;
            // Done before answer(), so peaks finished for a withdrawn request still serve the next
            // one. The cache owns the new Peaks and drops the least recently used entry beyond
            // keptFiles.
            if (outcome.peaks)
                self->m_kept.insert(key, new Peaks(outcome.peaks));
            if (!self->answer(src, withdrawn))
                return;
            if (outcome.peaks)
                emit self->ready(src, outcome.peaks);
            else
                emit self->failed(src, outcome.error);
        });
}
