// The entry point of the FFmpeg decoding module (libvornelleffmpeg.so).
#include "decoderbackend.h"
#include "ffmpeg.h"
#include "ffmpegdecoder.h"

namespace {

class FfmpegBackend final : public DecoderBackend
{
public:
    FfmpegBackend() { ffmpeg::routeLogging(); }

    std::unique_ptr<Decoder> open(const QString &path, int outputRate,
                                  QString *error) const override
    {
        return FfmpegDecoder::open(path, outputRate, error);
    }
    QString errorText(int errorCode) const override { return ffmpeg::errorText(errorCode); }
    QString notAudioText() const override { return ffmpeg::errorText(AVERROR_INVALIDDATA); }
};

} // namespace

const DecoderBackend *vornelle_decoder_backend(int interfaceVersion)
{
    if (interfaceVersion != DecoderBackend::interfaceVersion)
        return nullptr;
    static const FfmpegBackend backend;
    return &backend;
}
