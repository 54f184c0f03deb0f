#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How one sound is played, set by the user per sound (built-in ones too):
// kept beside its record, never in it. The default plays the file as it is,
// from its first sample to its last, at its levelled volume.
struct SoundOptions
{
    static constexpr double minGainDb = -30.0;
    static constexpr double maxGainDb = 10.0;
    static constexpr int maxFadeMs = 5000;

    double gainDb = 0.0;         // relative to the levelled (or raw) sound
    qint64 startMs = 0;          // where playing starts
    std::optional<qint64> endMs; // where it ends; none = the file's end
    bool loop = false;
    int fadeInMs = 0;
    int fadeOutMs = 0;
    bool pressAgainStops = false; // pressing the key of the playing sound stops it

    [[nodiscard]] bool isDefault() const;

    // Brings the values into their ranges (gain, fades, a negative start);
    // returns why the set was refused when clamping cannot make sense of it
    // (an end at or before the start, a start at or past the file's end when
    // its length is known), empty when it is valid now. durationMs: the
    // file's length, when known.
    [[nodiscard]] QString normalise(std::optional<qint64> durationMs = std::nullopt);

    // The gain as a factor of the samples (1 at 0 dB).
    [[nodiscard]] float gainFactor() const;

    friend bool operator==(const SoundOptions &, const SoundOptions &) = default;
};
