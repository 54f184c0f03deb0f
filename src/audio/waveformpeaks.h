#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// A sound's outline for drawing: the lowest and highest sample (over both
// channels) of each stretch of frames, for at most a fixed number of
// stretches however long the sound is, with the sound's exact length.
struct WaveformPeaks
{
    // Pairs, one per stretch: mins[i] <= maxs[i], both within -1 … 1 for a
    // sound that does not clip.
    QList<float> mins;
    QList<float> maxs;
    // Frames per stretch; the last one may hold fewer.
    int64_t framesPerBucket = 1;
    // Every frame decoded, at `rate`.
    int64_t frames = 0;
    int rate = 48000;

    int64_t durationMs() const { return rate > 0 ? frames * 1000 / rate : 0; }
    qsizetype bucketCount() const { return mins.size(); }
};

// Builds the peaks while samples stream past, in one pass and in memory that
// does not grow with the sound: the stretches double in length (neighbours
// merged) whenever there would be more than maxBuckets of them. A length
// announced beforehand (the file's header) only sizes the first stretches;
// a wrong one costs resolution, never correctness.
class PeakFolder
{
public:
    explicit PeakFolder(int maxBuckets, int64_t expectedFrames = 0);

    void add(const float *stereo, int frames);
    [[nodiscard]] WaveformPeaks finish(int rate);

private:
    void closeBucket();

    int m_maxBuckets;
    WaveformPeaks m_peaks;
    float m_min = 0.0f;
    float m_max = 0.0f;
    int64_t m_inBucket = 0;
};

namespace waveform {

// Pairs the editor draws: more than any editor is wide in pixels.
constexpr int defaultBuckets = 2000;
// The rate the player decodes at, so the length matches what plays.
constexpr int decodeRate = 48000;

// Decodes the whole file as the player does and folds it into peaks.
// Nothing when the file does not decode (the reason in *error) or when
// stopped() said so meanwhile (asked between chunks). Reads the file: call
// it off the window's thread.
std::optional<WaveformPeaks> peaksOfFile(const QString &path, int maxBuckets = defaultBuckets,
                                         QString *error = nullptr,
                                         const std::function<bool()> &stopped = {});

} // namespace waveform
