#pragma once

// Owning handles for the FFmpeg objects the decoder uses, so that every exit
// path (and every error on the way) releases them.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <QString>

#include <memory>

namespace ffmpeg {

// An I/O context of our own making (avio_alloc_context), with its buffer.
struct CustomIoContextDeleter
{
    void operator()(AVIOContext *context) const
    {
        if (context)
            av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct FormatContextDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct ResamplerDeleter
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

using IoContextPtr = std::unique_ptr<AVIOContext, CustomIoContextDeleter>;
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Our own error codes, beside FFmpeg's (negative, tagged like FFmpeg's).
inline constexpr int notRegularFile = -MKTAG('V', 'N', 'R', 'F');
inline constexpr int noAudioInBudget = -MKTAG('V', 'N', 'N', 'A');
inline constexpr int sampleRateOutOfRange = -MKTAG('V', 'N', 'S', 'R');
inline constexpr int tooManyChannels = -MKTAG('V', 'N', 'C', 'H');
inline constexpr int damagedHeader = -MKTAG('V', 'N', 'H', 'D');

// Sample rates and channel counts a sound may have; a header that claims
// more is damaged or forged, and nothing is sized from it.
inline constexpr int minSampleRate = 1000;
inline constexpr int maxSampleRate = 384000;
inline constexpr int maxChannels = 32;
// How much of a file may be read without a single sample coming out before
// the decoder gives up on it.
inline constexpr int64_t noAudioByteBudget = int64_t(16) << 20;

// The description of an error code: ours, or FFmpeg's own, e.g. "No such
// file or directory".
QString errorText(int errorCode);

// FFmpeg logs about damaged input to stderr by itself, several lines a file;
// the player reports what matters in its own console lines, so FFmpeg's go
// to the debug level of the vornelle.ffmpeg logging category only.
void routeLogging();

} // namespace ffmpeg
