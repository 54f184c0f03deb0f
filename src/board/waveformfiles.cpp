/*
 * Keeps each waveform in a little-endian file: a header repeating the sound file's path, size and
 * modification time, then the duration, the pair count and the low/high pairs. The file's name
 * depends on the path alone, so the waveform of a changed sound file replaces the old one. load()
 * builds the header it expects with the same function store() writes it with and compares the
 * bytes, which is how an outdated entry is noticed. After a successful write store() trims the
 * folder.
 */
#include "board/waveformfiles.h"

#include "board/waveforms.h"
#include "common/safefile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

constexpr quint32 magic = 0x56574631; // "VWF1"
constexpr quint32 version = 1;
// No path the board keeps is longer; a header claiming more is not ours.
constexpr quint32 maxPathBytes = 16 * 1024;

QByteArray header(const WaveformFiles::Key &key)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const QByteArray path = key.path.toUtf8();
    out << magic << version << key.size << key.mtimeMs << quint32(path.size());
    out.writeRawData(path.constData(), int(path.size()));
    return bytes;
}

// Bytes after the header: the length, the pair count, then the pairs.
constexpr qint64 fixedBytes = 8 + 4;
// Two 32-bit floats. Both streams set single precision for this, as QDataStream otherwise writes a
// float as a 64-bit double.
constexpr qint64 pairBytes = 8;

} // namespace

WaveformFiles::WaveformFiles(QString folder) : m_folder(std::move(folder)) {}

QString WaveformFiles::fileFor(const Key &key) const
{
    // The hash gives a path of any length a name of 40 hex digits. Should two paths share one, the
    // path in the header still tells them apart.
    const QByteArray name =
        QCryptographicHash::hash(key.path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".peaks");
}

std::optional<Waveform> WaveformFiles::load(const Key &key) const
{
    if (m_folder.isEmpty() || key.path.toUtf8().size() > qsizetype(maxPathBytes))
        return std::nullopt;
    QFile file;
    if (!safefile::openForReading(file, fileFor(key)))
        return std::nullopt;
    const QByteArray expected = header(key);
    const qint64 size = file.size();
    // The size says how many pairs there are before a byte of them is read.
    const qint64 pairsBytes = size - qint64(expected.size()) - fixedBytes;
    // A 20-byte path makes a 48-byte header, so a file of 16444 bytes has 16444 - 48 - 12 = 16384
    // bytes of pairs, which is 2048 pairs.
    if (pairsBytes < 0 || pairsBytes % pairBytes != 0 || pairsBytes / pairBytes > maxBuckets)
        return std::nullopt;
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size || !bytes.startsWith(expected))
        return std::nullopt;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    in.skipRawData(int(expected.size()));
    Waveform waveform;
    quint32 count = 0;
    in >> waveform.durationMs >> count;
    // The stored count has to agree with the one the file size gave, which keeps the resize below
    // within maxBuckets.
    if (waveform.durationMs < 0 || qint64(count) != pairsBytes / pairBytes)
        return std::nullopt;
    waveform.mins.resize(count);
    waveform.maxs.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        float low = 0.0f;
        float high = 0.0f;
        in >> low >> high;
        if (!std::isfinite(low) || !std::isfinite(high) || low > high)
            return std::nullopt;
        waveform.mins[i] = low;
        waveform.maxs[i] = high;
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return waveform;
}

bool WaveformFiles::store(const Key &key, const Waveform &waveform) const
{
    // With lists of unequal length the surplus is dropped, so each low has its high.
    const qsizetype count = std::min(waveform.mins.size(), waveform.maxs.size());
    if (m_folder.isEmpty() || count > maxBuckets ||
        key.path.toUtf8().size() > qsizetype(maxPathBytes) || !QDir().mkpath(m_folder))
        return false;
    QByteArray bytes = header(key);
    // Append continues after the header instead of writing over it.
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << waveform.durationMs << quint32(count);
    for (qsizetype i = 0; i < count; ++i)
        out << waveform.mins[i] << waveform.maxs[i];
    safefile::Writer writer(fileFor(key));
    if (!writer.isOpen())
        return false;
    if (writer.file().write(bytes) != bytes.size()) {
        writer.cancel();
        return false;
    }
    if (!writer.commit())
        return false;
    removeOldest();
    return true;
}

void WaveformFiles::removeOldest() const
{
    // Newest first; what is not a plain file of ours is left alone.
    const QFileInfoList kept = QDir(m_folder).entryInfoList(
        {QStringLiteral("*.peaks")}, QDir::Files | QDir::NoSymLinks,
        QDir::Time);
    // Indexes 0 to 499 stay. A file that cannot be removed now is tried again after the next
    // store.
    for (qsizetype i = keptFiles; i < kept.size(); ++i)
        QFile::remove(kept.at(i).filePath());
}
