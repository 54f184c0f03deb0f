#include "waveformpeaks.h"

#include "decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

PeakFolder::PeakFolder(int maxBuckets, int64_t expectedFrames)
    // Even, so that merging neighbours never leaves one stretch unpaired.
    : m_maxBuckets(std::max(2, maxBuckets & ~1))
{
    if (expectedFrames > 0)
        m_peaks.framesPerBucket =
            std::max<int64_t>(1, (expectedFrames + m_maxBuckets - 1) / m_maxBuckets);
    m_peaks.mins.reserve(m_maxBuckets);
    m_peaks.maxs.reserve(m_maxBuckets);
}

void PeakFolder::add(const float *stereo, int frames)
{
    for (int frame = 0; frame < frames;) {
        const int64_t room = m_peaks.framesPerBucket - m_inBucket;
        const int take = int(std::min<int64_t>(room, frames - frame));
        const float *first = stereo + size_t(frame) * Decoder::channels;
        const float *last = first + size_t(take) * Decoder::channels;
        if (m_inBucket == 0) {
            m_min = INFINITY;
            m_max = -INFINITY;
        }
        for (const float *sample = first; sample != last; ++sample) {
            // A damaged file's NaN would poison every comparison after it.
            const float value = std::isfinite(*sample) ? *sample : 0.0f;
            m_min = std::min(m_min, value);
            m_max = std::max(m_max, value);
        }
        m_inBucket += take;
        m_peaks.frames += take;
        frame += take;
        if (m_inBucket == m_peaks.framesPerBucket)
            closeBucket();
    }
}

void PeakFolder::closeBucket()
{
    if (m_peaks.mins.size() == m_maxBuckets) {
        // Full: every two neighbours become one, twice as long. The stretch
        // just closed is half of a new one, still being filled.
        const qsizetype half = m_maxBuckets / 2;
        for (qsizetype i = 0; i < half; ++i) {
            m_peaks.mins[i] = std::min(m_peaks.mins[2 * i], m_peaks.mins[2 * i + 1]);
            m_peaks.maxs[i] = std::max(m_peaks.maxs[2 * i], m_peaks.maxs[2 * i + 1]);
        }
        m_peaks.mins.resize(half);
        m_peaks.maxs.resize(half);
        m_peaks.framesPerBucket *= 2;
        return; // m_inBucket stays: the new stretch already holds these frames
    }
    m_peaks.mins.append(m_min);
    m_peaks.maxs.append(m_max);
    m_inBucket = 0;
}

WaveformPeaks PeakFolder::finish(int rate)
{
    if (m_inBucket > 0) {
        // Only a full stretch is ever merged, so this one stays as it is.
        m_peaks.mins.append(m_min);
        m_peaks.maxs.append(m_max);
        m_inBucket = 0;
    }
    m_peaks.rate = rate;
    return std::move(m_peaks);
}

namespace waveform {

std::optional<WaveformPeaks> peaksOfFile(const QString &path, int maxBuckets, QString *error,
                                         const std::function<bool()> &stopped)
{
    std::unique_ptr<Decoder> decoder = Decoder::open(path, decodeRate, error);
    if (!decoder)
        return std::nullopt;
    const double announced = decoder->durationSeconds();
    // A header's length is only a hint: a forged one must not size anything.
    const int64_t expected = std::isfinite(announced) && announced > 0 && announced < 1e7
        ? int64_t(announced * decodeRate)
        : 0;
    PeakFolder folder(maxBuckets, expected);
    constexpr int chunkFrames = 8192;
    std::vector<float> chunk(size_t(chunkFrames) * Decoder::channels);
    while (true) {
        if (stopped && stopped())
            return std::nullopt;
        const int got = decoder->read(chunk.data(), chunkFrames);
        if (got > 0)
            folder.add(chunk.data(), got);
        if (got < chunkFrames)
            break;
    }
    return folder.finish(decodeRate);
}

} // namespace waveform
