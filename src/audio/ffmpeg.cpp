/*
 * Turns an error code into readable text, matching the module's own codes first and leaving the
 * rest to FFmpeg, and sets FFmpeg's process-wide log level.
 */
#include "ffmpeg.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace ffmpeg {

QString errorText(int errorCode)
{
    switch (errorCode) {
    case notRegularFile:
        return QStringLiteral("Not a regular file");
    case noAudioInBudget:
        // Shifting the byte count right by 20 gives whole megabytes: 16 << 20 becomes 16.
        return QStringLiteral("No audio found in the first %1 MB").arg(noAudioByteBudget >> 20);
    case sampleRateOutOfRange:
        return QStringLiteral("Sample rate out of range (%1–%2 Hz)")
            .arg(minSampleRate)
            .arg(maxSampleRate);
    case tooManyChannels:
        return QStringLiteral("Too many channels (at most %1)").arg(maxChannels);
    case damagedHeader:
        return QStringLiteral("Damaged header: a chunk is larger than the file");
    default:
        break;
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // For a code it does not know, av_strerror still writes a generic text, so its result can be
    // ignored.
    av_strerror(errorCode, text, sizeof text);
    return QString::fromUtf8(text);
}

void quietLogging()
{
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace ffmpeg
