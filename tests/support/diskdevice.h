#pragma once

// The output device through SDL's disk driver, which writes every sample the
// callback produces to a file: what plays is read back from there, sample
// for sample.

#include "audio/audiooutput.h"
#include "soundfixtures.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

namespace sounds {

class DiskDevice
{
public:
    // Opens the process's output on the disk driver, writing to `path`.
    explicit DiskDevice(const QString &path) : m_path(path)
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        m_output = std::make_unique<AudioOutput>();
    }

    AudioOutput &output() const { return *m_output; }
    const QString &path() const { return m_path; }
    void close() { m_output.reset(); }

    // Bytes written so far.
    qint64 size() const { return QFileInfo(m_path).size(); }
    // Every sample written since `from` (a size()).
    std::vector<float> playedSince(qint64 from) const { return Folder::readFloats(m_path, from); }
    // Lets the device write a good number of periods more.
    void waitForMore() const
    {
        const qint64 target = size() + 20 * 256 * 2 * qint64(sizeof(float));
        QTRY_VERIFY(size() >= target);
    }

private:
    QString m_path;
    std::unique_ptr<AudioOutput> m_output;
};

} // namespace sounds
