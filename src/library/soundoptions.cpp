/*
 * Clamps and checks one sound's playing options and turns its gain into a sample factor.
 */
#include "library/soundoptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

bool SoundOptions::isDefault() const
{
    return *this == SoundOptions{};
}

QString SoundOptions::normalise(std::optional<qint64> durationMs)
{
    // Clamping would let NaN through, so it becomes 0 dB first, as do infinities.
    if (!std::isfinite(gainDb))
        gainDb = 0.0;
    gainDb = std::clamp(gainDb, minGainDb, maxGainDb);
    fadeInMs = std::clamp(fadeInMs, 0, maxFadeMs);
    fadeOutMs = std::clamp(fadeOutMs, 0, maxFadeMs);
    startMs = std::max<qint64>(startMs, 0);
    // The end is cut first: with length 10000, start 12000 and end 15000, it becomes 10000 and the
    // next check refuses the set.
    if (durationMs && *durationMs > 0 && endMs && *endMs > *durationMs)
        endMs = *durationMs;
    if (endMs && *endMs <= startMs)
        return QCoreApplication::translate("SoundOptions", "结束须在开始之后");
    if (durationMs && *durationMs > 0 && startMs >= *durationMs)
        return QCoreApplication::translate("SoundOptions", "开始超出了声音的长度");
    return {};
}

float SoundOptions::gainFactor() const
{
    return float(std::pow(10.0, std::clamp(gainDb, minGainDb, maxGainDb) / 20.0));
}
