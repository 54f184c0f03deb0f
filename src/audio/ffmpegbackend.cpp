// The entry point of the FFmpeg decoding module (libvornelleffmpeg.so).
#include "decoderbackend.h"
#include "ffmpeg.h"
#include "ffmpegdecoder.h"

#include <malloc.h>

namespace {

class FfmpegBackend final : public DecoderBackend
{
public:
    FfmpegBackend()
    {
        ffmpeg::routeLogging();
        // A file that yields no audio (a frame, then a hole of gigabytes)
        // has FFmpeg's parser gather all it reads into one buffer, up to the
        // 16 MB the decoder reads of it. Freeing a block that large makes
        // glibc take its size as the new bar for a block of its own, so the
        // next ones come from the heap of the thread that decodes, and stay
        // there once freed: tens of MB per decoding thread, never given
        // back. With the bar fixed, large blocks go back when freed.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
    }

    std::unique_ptr<Decoder> open(const QString &path, int outputRate,
                                  QString *error) const override
    {
        return FfmpegDecoder::open(path, outputRate, error);
    }
    QString errorText(int errorCode) const override { return ffmpeg::errorText(errorCode); }
    // Same text as open() reports when neither content nor name leads to a readable format.
    QString notAudioText() const override { return ffmpeg::errorText(AVERROR_INVALIDDATA); }
};

} // namespace

const DecoderBackend *vornelle_decoder_backend(int interfaceVersion)
{
    // Refused before the caller can make a virtual call through a class layout it was not built
    // for.
    if (interfaceVersion != DecoderBackend::interfaceVersion)
        return nullptr;
    // Built once, on the first matching call, which also quiets FFmpeg's log; the module keeps
    // ownership, so callers must not delete it.
    static const FfmpegBackend backend;
    return &backend;
}
