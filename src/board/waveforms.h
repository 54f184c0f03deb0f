#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class BackgroundQueue;

// What the editor draws of a sound: the lowest and highest sample of each of
// at most a couple of thousand equal stretches, and the sound's length as
// it plays.
struct Waveform
{
    QList<float> mins;
    QList<float> maxs;
    qint64 durationMs = 0;
};

// The waveform of each sound file the editor shows: decoded and folded into
// peaks on a background queue, never on the window's thread, and kept in
// memory for the file as it is (path, size and modification time), so that
// opening the same sound again draws at once and a file that changed is
// read again. With a cache folder they are kept there too (WaveformFiles),
// for the next start.
class Waveforms : public QObject
{
    Q_OBJECT

public:
    // resolve: the file a record's src names (the player's rule); called on
    // the queue's thread.
    using Resolver = std::function<QString(const QString &src)>;
    using Peaks = std::shared_ptr<const Waveform>;

    // cacheFolder: where waveforms are kept between starts; none when empty.
    Waveforms(BackgroundQueue &queue, Resolver resolve, QString cacheFolder = {},
              QObject *parent = nullptr);

    // Asks for the peaks of the file src names; ready() or failed() follows,
    // once for every request of that src made before it.
    void request(const QString &src);
    // One request of src is no longer wanted (the editor moved on); once
    // none is, its decoding stops and nothing is said about it.
    void withdraw(const QString &src);

    // How many files' peaks are kept in memory at most.
    static constexpr int keptFiles = 64;

signals:
    void ready(const QString &src, const Waveforms::Peaks &peaks);
    void failed(const QString &src, const QString &reason);

private:
    struct FileState
    {
        QString path;
        qint64 size = -1;
        qint64 mtimeMs = 0;
        QString problem;
    };
    // The requests of one src not answered yet, and the flag that stops
    // their decoding.
    struct Pending
    {
        int wanted = 0;
        std::shared_ptr<std::atomic<bool>> withdrawn = std::make_shared<std::atomic<bool>>(false);
    };
    static QString keyOf(const FileState &state);
    // Takes the src's pending requests as answered; false when none wants it.
    bool answer(const QString &src, const std::shared_ptr<std::atomic<bool>> &withdrawn);
    void onFileState(const QString &src, const FileState &state,
                     const std::shared_ptr<std::atomic<bool>> &withdrawn);
    void decode(const QString &src, const FileState &state,
                const std::shared_ptr<std::atomic<bool>> &withdrawn);

    QPointer<BackgroundQueue> m_queue;
    Resolver m_resolve;
    QString m_cacheFolder;
    QCache<QString, Peaks> m_kept{keptFiles};
    QHash<QString, Pending> m_pending;
};
