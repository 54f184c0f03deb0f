#pragma once

#include <QString>

#include <optional>

struct Waveform;

// The editor's waveforms kept in a folder of the user's cache, one small file
// per sound file, so that a long sound opened again after a restart draws at
// once instead of being decoded again. A file here is only a cache: one that
// does not match the sound file as it is now (path, size, modification time)
// or its own length exactly is ignored and written anew, never trusted to
// size anything. Read and written on a background thread.
class WaveformFiles
{
public:
    explicit WaveformFiles(QString folder);

    // What a sound file's state is known by.
    struct Key
    {
        QString path;
        qint64 size = 0;
        qint64 mtimeMs = 0;
    };

    [[nodiscard]] std::optional<Waveform> load(const Key &key) const;
    // False when the folder cannot take it. The folder keeps the waveforms
    // of the keptFiles sound files written last; older ones go.
    bool store(const Key &key, const Waveform &waveform) const;

    // The most pairs a kept file may hold.
    static constexpr qsizetype maxBuckets = 4096;
    static constexpr qsizetype keptFiles = 500;

private:
    QString fileFor(const Key &key) const;
    void removeOldest() const;

    QString m_folder;
};
