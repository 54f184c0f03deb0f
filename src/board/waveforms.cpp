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

void Waveforms::request(const QString &src)
{
    if (!m_queue)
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
        [self = QPointer<Waveforms>(this), src](FileState state) {
            if (self)
                self->onFileState(src, state);
        });
}

void Waveforms::onFileState(const QString &src, const FileState &state)
{
    if (!state.problem.isEmpty()) {
        emit failed(src, state.problem);
        return;
    }
    if (const Peaks *kept = m_kept.object(keyOf(state))) {
        emit ready(src, *kept);
        return;
    }
    decode(src, state);
}

void Waveforms::decode(const QString &src, const FileState &state)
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
         files = WaveformFiles(m_cacheFolder), stop = m_queue->stopFlag()] {
            Outcome outcome;
            if (auto kept = files.load(key)) {
                outcome.peaks = std::make_shared<const Waveform>(std::move(*kept));
                return outcome;
            }
            auto peaks =
                waveform::peaksOfFile(key.path, waveform::defaultBuckets, &outcome.error, stop);
            if (!peaks)
                return outcome;
            auto made = std::make_shared<const Waveform>(Waveform{
                std::move(peaks->mins), std::move(peaks->maxs), peaks->durationMs()});
            // Not kept is only slower next time.
            (void)files.store(key, *made);
            outcome.peaks = std::move(made);
            return outcome;
        },
        [self = QPointer<Waveforms>(this), src, key = keyOf(state)](Outcome outcome) {
            if (!self)
                return;
            if (!outcome.peaks) {
                emit self->failed(src, outcome.error);
                return;
            }
            self->m_kept.insert(key, new Peaks(outcome.peaks));
            emit self->ready(src, outcome.peaks);
        });
}
