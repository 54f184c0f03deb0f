#include "ffmpeg.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace ffmpeg {

QString errorText(int errorCode)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, text, sizeof text);
    return QString::fromUtf8(text);
}

void quietLogging()
{
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace ffmpeg
