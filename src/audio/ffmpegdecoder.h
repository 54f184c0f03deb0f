#pragma once

#include "decoder.h"
#include "ffmpeg.h"

#include <QString>

#include <memory>
#include <vector>

// The decoder as the FFmpeg module builds it: any container and codec FFmpeg
// reads, resampled and mixed to stereo float by libswresample.
class FfmpegDecoder final : public Decoder
{
public:
    // Opens the file and its audio decoder. Returns nullptr when the file
    // cannot be read as audio, with FFmpeg's description of why in *error.
    static std::unique_ptr<Decoder> open(const QString &path, int outputRate, QString *error);

    ~FfmpegDecoder() override;

    int read(float *out, int maxFrames) override;
    bool atEnd() const override { return m_finished && m_pendingFrame >= m_pendingFrames; }
    int lastError() const override { return m_lastError; }
    bool gaveUp() const override { return m_gaveUp; }
    double durationSeconds() const override;
    int outputRate() const override { return m_outputRate; }

    // The file as the decoder reads it (see the .cpp).
    struct FileSource;

private:
    FfmpegDecoder(std::unique_ptr<FileSource> source, ffmpeg::IoContextPtr io, ffmpeg::FormatContextPtr format,
                  ffmpeg::CodecContextPtr codec, int streamIndex, int outputRate);

    // Decodes until converted frames are pending or the audio has ended.
    bool refill();
    bool convert(const AVFrame *frame);
    bool setUpResampler(const AVFrame &frame);

    std::unique_ptr<FileSource> m_source; // outlives m_io, which reads from it
    ffmpeg::IoContextPtr m_io;            // outlives m_format, which reads through it
    ffmpeg::FormatContextPtr m_format;
    ffmpeg::CodecContextPtr m_codec;
    ffmpeg::ResamplerPtr m_resampler;
    ffmpeg::PacketPtr m_packet;
    ffmpeg::FramePtr m_frame;
    int m_streamIndex = -1;
    int m_outputRate = 0;

    // What the resampler was set up for; a change mid-file sets it up again.
    AVChannelLayout m_inLayout{};
    int m_inRate = 0;
    int m_inFormat = -1;

    std::vector<float> m_pending; // converted, not yet read
    int m_pendingFrames = 0;
    int m_pendingFrame = 0;

    bool m_inputDone = false; // the decoder has been told the input ended
    bool m_finished = false;  // nothing more will be converted
    int m_lastError = 0;
    bool m_gaveUp = false;
    // Frames given to the resampler and taken from it, to end the sound
    // exactly where its input ends (at the current input rate).
    int64_t m_framesIn = 0;
    int64_t m_framesOut = 0;
};
