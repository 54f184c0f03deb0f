#pragma once

// Real sound files for the playback tests, made on the spot with Debian's
// ffmpeg command into a temporary folder, plus helpers to look at samples.

#include "audio/decoder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sounds {

// Everything a decoder gives, to the end of its sound.
inline std::vector<float> decodeAll(Decoder &decoder)
{
    std::vector<float> samples;
    std::vector<float> chunk(4096 * 2);
    while (true) {
        const int got = decoder.read(chunk.data(), 4096);
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * 2);
        if (got < 4096)
            break;
    }
    return samples;
}

// A whole file decoded at the device rate; empty when it does not open.
inline std::vector<float> decodeFile(const QString &path)
{
    auto decoder = Decoder::open(path, 48000, nullptr);
    return decoder ? decodeAll(*decoder) : std::vector<float>();
}

// A stereo test signal: 440 Hz on the left, 660 Hz on the right, so that a
// swapped or merged channel shows.
inline QStringList twoTone(double seconds, int rate = 48000)
{
    const QString tone = QStringLiteral("sine=f=%1:r=%2:d=%3");
    return {QStringLiteral("-filter_complex"),
            tone.arg(440).arg(rate).arg(seconds) + QStringLiteral("[l];") +
                tone.arg(660).arg(rate).arg(seconds) +
                QStringLiteral("[r];[l][r]join=inputs=2:channel_layout=stereo,volume=4[a]"),
            QStringLiteral("-map"), QStringLiteral("[a]")};
}

// A stereo signal that never repeats itself (seeded noise, different on each
// channel), so that a stretch of it is found in a device's output at exactly
// one place.
inline QStringList noise(double seconds, int seed = 1)
{
    const QString source = QStringLiteral("anoisesrc=d=%1:r=48000:a=0.3:seed=%2");
    return {QStringLiteral("-filter_complex"),
            source.arg(seconds).arg(seed) + QStringLiteral("[l];") +
                source.arg(seconds).arg(seed + 1) +
                QStringLiteral("[r];[l][r]join=inputs=2:channel_layout=stereo[a]"),
            QStringLiteral("-map"), QStringLiteral("[a]")};
}

// A canonical 16-bit PCM WAV whose header claims whatever it is told; the
// data chunk holds `frames` frames of a quiet ramp. extra is written as its
// own chunk before the data (e.g. a LIST chunk claiming far more than the
// file holds).
inline QByteArray forgedWav(quint32 rate, quint16 channels, quint32 frames,
                            const QByteArray &extra = {})
{
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    QByteArray data;
    for (quint32 i = 0; i < frames * channels; ++i)
        data += u16(quint16((i * 97) % 2000));
    QByteArray fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * channels * 2) +
                     u16(quint16(channels * 2)) + u16(16);
    QByteArray body = QByteArray("WAVE") + "fmt " + u32(16) + fmt + extra + "data" +
                      u32(quint32(data.size())) + data;
    return QByteArray("RIFF") + u32(quint32(body.size())) + body;
}

class Folder
{
public:
    // A file of this size made mostly of a hole: `head` and then nothing
    // that takes room on disk.
    QString sparse(const QString &name, const QByteArray &head, qint64 size) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size() ||
            !file.resize(size))
            return {};
        return file.fileName();
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs ffmpeg with these arguments, writing the file name; returns its
    // path, or an empty text when ffmpeg failed.
    QString make(const QString &name, QStringList args) const
    {
        const QString out = path(name);
        if (QFile::exists(out))
            return out;
        args.prepend(QStringLiteral("-nostdin"));
        args.prepend(QStringLiteral("error"));
        args.prepend(QStringLiteral("-loglevel"));
        args.append({QStringLiteral("-y"), out});
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"), args);
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
            ffmpeg.exitCode() != 0) {
            QFile::remove(out);
            return {};
        }
        return out;
    }

    // A file with exactly these bytes.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(bytes);
        return file.fileName();
    }

    // The interleaved stereo float samples ffmpeg itself makes of a file at
    // 48 kHz: the reference our decoding is compared against.
    std::vector<float> reference(const QString &source, const QString &name) const
    {
        const QString raw =
            make(name, {QStringLiteral("-i"), source, QStringLiteral("-f"), QStringLiteral("f32le"),
                        QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-ar"),
                        QStringLiteral("48000")});
        return readFloats(raw);
    }

    static std::vector<float> readFloats(const QString &path, qint64 fromByte = 0)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(fromByte))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
        if (!samples.empty())
            std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
        return samples;
    }

private:
    QTemporaryDir m_dir;
};

inline float peak(const std::vector<float> &samples, size_t from = 0, size_t to = SIZE_MAX)
{
    float p = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        p = std::max(p, std::abs(samples[i]));
    return p;
}

// Index of the first sample that is not silent; npos when all are.
inline size_t firstSound(const std::vector<float> &samples, size_t from = 0)
{
    for (size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0.0f)
            return i;
    }
    return std::string::npos;
}

inline size_t lastSound(const std::vector<float> &samples)
{
    for (size_t i = samples.size(); i > 0; --i) {
        if (samples[i - 1] != 0.0f)
            return i - 1;
    }
    return std::string::npos;
}

// Where needle occurs in haystack, sample for sample; npos when it does not.
inline size_t find(const std::vector<float> &haystack, const float *needle, size_t length,
                   size_t from = 0)
{
    if (length == 0 || haystack.size() < length)
        return std::string::npos;
    for (size_t i = from; i + length <= haystack.size(); ++i) {
        if (std::equal(needle, needle + length, haystack.begin() + std::ptrdiff_t(i)))
            return i;
    }
    return std::string::npos;
}

} // namespace sounds
