#include "keptsoundfiles.h"

#include "decoder.h"
#include "common/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bump the version when the layout or what decoding makes changes: files of
// an older version are then simply not found.
constexpr char magic[8] = {'V', 'N', 'L', 'K', 'E', 'P', 'T', '2'};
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

// A sound's rest: the same kind of header, then its path and the samples
// after its first `from` frames.
constexpr char restMagic[8] = {'V', 'N', 'L', 'R', 'E', 'S', 'T', '1'};
constexpr const char *restSuffix = ".rest";

struct RestHeader
{
    char magic[8];
    quint32 rate;
    quint32 channels;
    quint32 reserved;
    quint32 pathBytes;
    qint64 sourceSize;
    qint64 sourceModifiedNs;
    qint64 from;
    qint64 frames;
};
static_assert(sizeof(RestHeader) == 56);

// How many frames a rest is written and read in at a time.
constexpr int restChunkFrames = 8192;

// Whether a file holds exactly the samples its header claims after the
// header and the path: a claim that does not fit the file is not trusted
// (nor multiplied into an overflow).
bool holdsExactly(const QFile &file, qint64 headerBytes, quint32 pathBytes, quint32 channels,
                  qint64 frames)
{
    const qint64 payload = file.size() - headerBytes - qint64(pathBytes);
    const qint64 frameBytes = qint64(channels) * qint64(sizeof(float));
    return payload >= 0 && payload % frameBytes == 0 && payload / frameBytes == frames;
}

// Opens a sound's kept samples and checks them against the sound as it is
// now; on success the file is positioned at the first sample.
bool openKeptFile(QFile &file, Header &header, const SoundKey &key, int rate, const QString &name)
{
    if (!safefile::openForReading(file, name))
        return false;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return false;
    const QByteArray path = key.path.toUtf8();
    if (std::memcmp(header.magic, magic, sizeof magic) != 0 || header.rate != quint32(rate) ||
        (header.channels != 1 && header.channels != 2) || header.whole > 1 ||
        header.pathBytes != quint32(path.size()) || header.sourceSize != key.size ||
        header.sourceModifiedNs != key.modifiedNs || header.durationFrames < 0 ||
        header.frames <= 0)
        return false;
    if (!holdsExactly(file, sizeof header, header.pathBytes, header.channels, header.frames))
        return false;
    return file.read(header.pathBytes) == path;
}

// Opens a sound's rest file and checks it against the sound as it is now;
// on success the file is positioned at the first sample.
bool openRestFile(QFile &file, RestHeader &header, const SoundKey &key, int rate, int64_t from,
                  const QString &name)
{
    if (!safefile::openForReading(file, name))
        return false;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return false;
    const QByteArray path = key.path.toUtf8();
    if (std::memcmp(header.magic, restMagic, sizeof restMagic) != 0 ||
        header.rate != quint32(rate) || (header.channels != 1 && header.channels != 2) ||
        header.pathBytes != quint32(path.size()) || header.sourceSize != key.size ||
        header.sourceModifiedNs != key.modifiedNs || header.from != from || header.frames < 0)
        return false;
    if (!holdsExactly(file, sizeof header, header.pathBytes, header.channels, header.frames))
        return false;
    return file.read(header.pathBytes) == path;
}

// Plays a kept rest back as a decoder would: stereo frames, from the file.
class KeptRestReader final : public Decoder
{
public:
    KeptRestReader(std::unique_ptr<QFile> file, int channels, int64_t frames, int rate)
        : m_file(std::move(file)), m_channels(channels), m_left(frames), m_rate(rate),
          m_mono(channels == 1 ? restChunkFrames : 0)
    {
    }

    int read(float *out, int maxFrames) override
    {
        int done = 0;
        while (done < maxFrames && m_left > 0) {
            const int n = int(std::min<int64_t>({maxFrames - done, m_left, restChunkFrames}));
            float *into = m_channels == 2 ? out + done * 2 : m_mono.data();
            const qint64 bytes = qint64(n) * m_channels * qint64(sizeof(float));
            if (m_file->read(reinterpret_cast<char *>(into), bytes) != bytes) {
                // Cut short or unreadable since it was checked: the sound
                // ends here, as a damaged file's would.
                m_broken = true;
                m_left = 0;
                break;
            }
            if (m_channels == 1) {
                for (int i = 0; i < n; ++i)
                    out[(done + i) * 2] = out[(done + i) * 2 + 1] = m_mono[size_t(i)];
            }
            done += n;
            m_left -= n;
        }
        return done;
    }
    bool atEnd() const override { return m_left == 0; }
    int lastError() const override { return 0; }
    bool gaveUp() const override { return m_broken; }
    double durationSeconds() const override { return 0; }
    int outputRate() const override { return m_rate; }

private:
    std::unique_ptr<QFile> m_file;
    const int m_channels;
    int64_t m_left;
    const int m_rate;
    std::vector<float> m_mono;
    bool m_broken = false;
};

} // namespace

KeptSoundFiles::KeptSoundFiles(QString folder) : m_folder(std::move(folder)) {}

namespace {

QString baseNameFor(const SoundKey &key, int rate)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.path.toUtf8());
    hash.addData(QByteArray::number(key.size));
    hash.addData(QByteArray::number(key.modifiedNs));
    hash.addData(QByteArray::number(rate));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString KeptSoundFiles::fileFor(const SoundKey &key, int rate) const
{
    return m_folder + u'/' + baseNameFor(key, rate) + QLatin1String(suffix);
}

QString KeptSoundFiles::restFileFor(const SoundKey &key, int rate) const
{
    return m_folder + u'/' + baseNameFor(key, rate) + QLatin1String(restSuffix);
}

bool KeptSoundFiles::holdsSamplesOf(const SoundKey &key, int rate) const
{
    QFile file;
    Header header{};
    return openKeptFile(file, header, key, rate, fileFor(key, rate));
}

KeptSoundFiles::RestOutcome
KeptSoundFiles::storeRest(const SoundKey &key, int rate, int64_t from, int channels,
                          const std::function<int(float *, int)> &read, int64_t maxFrames,
                          const std::atomic<bool> &stop) const
{
    if ((channels != 1 && channels != 2) || from < 0 || !QDir().mkpath(m_folder))
        return RestOutcome::Failed;
    const QByteArray path = key.path.toUtf8();
    RestHeader header{};
    std::memcpy(header.magic, restMagic, sizeof restMagic);
    header.rate = quint32(rate);
    header.channels = quint32(channels);
    header.pathBytes = quint32(path.size());
    header.sourceSize = key.size;
    header.sourceModifiedNs = key.modifiedNs;
    header.from = from;
    // Written whole or not at all, as the kept samples are.
    safefile::Writer writer(restFileFor(key, rate));
    if (!writer.isOpen())
        return RestOutcome::Failed;
    QFile &file = writer.file();
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    file.write(path);

    std::vector<float> stereo(size_t(restChunkFrames) * 2);
    std::vector<float> mono(channels == 1 ? size_t(restChunkFrames) : 0);
    while (true) {
        if (stop.load(std::memory_order_relaxed)) {
            writer.cancel();
            return RestOutcome::Failed;
        }
        const int got = std::max(0, read(stereo.data(), restChunkFrames));
        if (header.frames + got > maxFrames) {
            writer.cancel();
            return RestOutcome::TooLong;
        }
        if (channels == 1) {
            for (int i = 0; i < got; ++i) {
                if (stereo[size_t(i) * 2] != stereo[size_t(i) * 2 + 1]) {
                    writer.cancel();
                    return RestOutcome::NotOneChannel;
                }
                mono[size_t(i)] = stereo[size_t(i) * 2];
            }
            file.write(reinterpret_cast<const char *>(mono.data()), qint64(got) * 4);
        } else {
            file.write(reinterpret_cast<const char *>(stereo.data()), qint64(got) * 8);
        }
        header.frames += got;
        if (got < restChunkFrames)
            break;
    }
    if (!file.seek(0)) {
        writer.cancel();
        return RestOutcome::Failed;
    }
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    return writer.commit() ? RestOutcome::Stored : RestOutcome::Failed;
}

std::unique_ptr<Decoder> KeptSoundFiles::openRest(const SoundKey &key, int rate, int64_t from) const
{
    auto file = std::make_unique<QFile>();
    RestHeader header{};
    if (!openRestFile(*file, header, key, rate, from, restFileFor(key, rate)))
        return nullptr;
    return std::make_unique<KeptRestReader>(std::move(file), int(header.channels), header.frames,
                                            rate);
}

bool KeptSoundFiles::hasRest(const SoundKey &key, int rate, int64_t from) const
{
    QFile file;
    RestHeader header{};
    return openRestFile(file, header, key, rate, from, restFileFor(key, rate));
}

std::shared_ptr<PcmBuffer> KeptSoundFiles::load(const SoundKey &key, int rate,
                                                const KeepPolicy &keep) const
{
    QFile file;
    Header header{};
    if (!openKeptFile(file, header, key, rate, fileFor(key, rate)))
        return nullptr;
    // Exactly what warm-up keeps under this policy, nothing larger.
    const bool whole = header.whole == 1;
    if (whole ? header.frames > keep.wholeFrames
              : header.frames != keep.headFrames && header.frames != keep.restHeadFrames)
        return nullptr;
    const qint64 sampleBytes = header.frames * qint64(header.channels) * qint64(sizeof(float));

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
    // Written whole or not at all: a reader never meets half a file, and
    // whatever another program left under the name (a symlink, say) is
    // replaced, never written through.
    safefile::Writer writer(fileFor(key, rate));
    if (!writer.isOpen())
        return false;
    QFile &file = writer.file();
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    file.write(path);
    file.write(reinterpret_cast<const char *>(pcm.samples.data()), qint64(pcm.bytes()));
    return writer.commit();
}

void KeptSoundFiles::keepOnly(const QList<SoundKey> &keys, int rate) const
{
    QSet<QString> wanted;
    for (const SoundKey &key : keys) {
        wanted.insert(QDir(m_folder).relativeFilePath(fileFor(key, rate)));
        wanted.insert(QDir(m_folder).relativeFilePath(restFileFor(key, rate)));
    }
    QDir folder(m_folder);
    // Matched by hand: name filters are wildcards turned into regular
    // expressions, and would bring in their engine for this alone.
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString &name : files) {
        const bool ours =
            name.endsWith(QLatin1String(suffix)) || name.endsWith(QLatin1String(restSuffix));
        if (ours && !wanted.contains(name))
            folder.remove(name);
    }
}
