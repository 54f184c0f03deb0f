#pragma once

#include <QString>

#include <atomic>
#include <optional>
#include <span>

// How loud a sound is, by EBU R128, and the gain that brings it to the
// board's common loudness without clipping.
namespace loudness {

// What every sound is brought to, in LUFS.
constexpr double targetLufs = -16.0;
// The true peak no sound is pushed above, in dBTP.
constexpr double peakCeilingDbtp = -1.0;

struct Measurement
{
    // Integrated loudness in LUFS; for a sound shorter than one 400 ms block,
    // its loudness over its whole length. -inf for silence.
    double loudnessLufs = 0.0;
    // The highest true peak of any channel, in dBTP; -inf for silence.
    double truePeakDbtp = 0.0;

    friend bool operator==(const Measurement &, const Measurement &) = default;
};

// Measures interleaved stereo float samples at `rate`.
std::optional<Measurement> measureSamples(std::span<const float> stereo, int rate);

// Decodes the whole file as the player does (stereo, 48 kHz) and measures it.
// Nothing when the file does not decode (the reason in *error) or when stop
// was raised meanwhile. Reads the file: call it off the window's thread.
std::optional<Measurement> measureFile(const QString &path, QString *error = nullptr,
                                       const std::atomic<bool> *stop = nullptr);

// The linear gain that brings the sound to targetLufs, lowered where that
// would lift its true peak above peakCeilingDbtp; 1 for silence.
float gainFor(const Measurement &measurement);

} // namespace loudness
