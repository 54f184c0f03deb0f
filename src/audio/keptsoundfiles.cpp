#include "keptsoundfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <cstring>

namespace {

// Bump the version when the layout or what decoding makes changes: files of
// an older version are then simply not found.
constexpr char magic[8] = {'V', 'N', 'L', 'K', 'E', 'P', 'T', '1'};
constexpr const char *suffix = ".pcm";

// Fixed-size header, in the machine's own byte order (the cache never
// leaves the machine), followed by the source's path in UTF-8 and the
// samples as 32-bit floats.
struct Header
{
    char magic[8];
    quint32 rate;
    quint32 channels;
    quint32 whole;
    quint32 pathBytes;
    qint64 sourceSize;
    qint64 sourceModifiedNs;
    qint64 frames;
    qint64 durationFrames;
};
static_assert(sizeof(Header) == 56);

} // namespace

KeptSoundFiles::KeptSoundFiles(QString folder) : m_folder(std::move(folder)) {}

QString KeptSoundFiles::fileFor(const SoundKey &key, int rate) const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.path.toUtf8());
    hash.addData(QByteArray::number(key.size));
    hash.addData(QByteArray::number(key.modifiedNs));
    hash.addData(QByteArray::number(rate));
    return m_folder + u'/' + QString::fromLatin1(hash.result().toHex()) + QLatin1String(suffix);
}

std::shared_ptr<PcmBuffer> KeptSoundFiles::load(const SoundKey &key, int rate,
                                                const KeepPolicy &keep) const
{
    QFile file(fileFor(key, rate));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    Header header{};
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return nullptr;
    const QByteArray path = key.path.toUtf8();
    if (std::memcmp(header.magic, magic, sizeof magic) != 0 || header.rate != quint32(rate) ||
        (header.channels != 1 && header.channels != 2) || header.whole > 1 ||
        header.pathBytes != quint32(path.size()) || header.sourceSize != key.size ||
        header.sourceModifiedNs != key.modifiedNs || header.durationFrames < 0)
        return nullptr;
    // Exactly what warm-up keeps under this policy, nothing larger.
    const bool whole = header.whole == 1;
    if (whole ? (header.frames <= 0 || header.frames > keep.wholeFrames)
              : (header.frames != keep.headFrames || header.frames <= 0))
        return nullptr;
    const qint64 sampleBytes = header.frames * qint64(header.channels) * qint64(sizeof(float));
    if (file.size() != qint64(sizeof header) + header.pathBytes + sampleBytes)
        return nullptr;
    if (file.read(header.pathBytes) != path)
        return nullptr;

    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = int(header.channels);
    pcm->whole = whole;
    pcm->durationFrames = header.durationFrames;
    pcm->samples.resize(size_t(header.frames) * header.channels);
    if (file.read(reinterpret_cast<char *>(pcm->samples.data()), sampleBytes) != sampleBytes)
        return nullptr;
    return pcm;
}

bool KeptSoundFiles::store(const SoundKey &key, int rate, const PcmBuffer &pcm) const
{
    if (!QDir().mkpath(m_folder))
        return false;
    const QByteArray path = key.path.toUtf8();
    Header header{};
    std::memcpy(header.magic, magic, sizeof magic);
    header.rate = quint32(rate);
    header.channels = quint32(pcm.channels);
    header.whole = pcm.whole ? 1 : 0;
    header.pathBytes = quint32(path.size());
    header.sourceSize = key.size;
    header.sourceModifiedNs = key.modifiedNs;
    header.frames = pcm.frames();
    header.durationFrames = pcm.durationFrames;
    // Written whole or not at all: a reader never meets half a file.
    QSaveFile file(fileFor(key, rate));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    file.write(path);
    file.write(reinterpret_cast<const char *>(pcm.samples.data()), qint64(pcm.bytes()));
    return file.commit();
}

void KeptSoundFiles::keepOnly(const QList<SoundKey> &keys, int rate) const
{
    QSet<QString> wanted;
    for (const SoundKey &key : keys)
        wanted.insert(QDir(m_folder).relativeFilePath(fileFor(key, rate)));
    QDir folder(m_folder);
    const QStringList files =
        folder.entryList({QLatin1String("*") + QLatin1String(suffix)}, QDir::Files);
    for (const QString &name : files) {
        if (!wanted.contains(name))
            folder.remove(name);
    }
}
