#include "ffmpeg.h"

#include <QLoggingCategory>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdarg>

// FFmpeg's own messages ("[wav @ 0x…] Invalid sample rate: -16"), off unless
// asked for: QT_LOGGING_RULES="vornelle.ffmpeg.debug=true".
Q_LOGGING_CATEGORY(lcFfmpeg, "vornelle.ffmpeg", QtInfoMsg)

namespace ffmpeg {
namespace {

// Called by FFmpeg on whichever thread decodes; the category's check is a
// plain load, so a damaged file costs no formatting unless someone listens.
void logToCategory(void *context, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level() || !lcFfmpeg().isDebugEnabled())
        return;
    char line[1024];
    int printPrefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    QByteArray text(line);
    while (text.endsWith('\n'))
        text.chop(1);
    if (!text.isEmpty())
        qCDebug(lcFfmpeg, "%s", text.constData());
}

} // namespace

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

void routeLogging()
{
    av_log_set_level(AV_LOG_WARNING);
    av_log_set_callback(&logToCategory);
}

} // namespace ffmpeg
