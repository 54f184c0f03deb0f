#pragma once

#include "ffmpeg.h"

#include <QString>

#include <memory>
#include <vector>

// Reads one audio file and turns its first audio stream into interleaved
// stereo float samples at the output device's rate, whatever the file's own
// format, rate and channel count.
class Decoder
{
public:
    static constexpr int channels = 2;

    // Opens the file and its audio decoder. Returns nullptr when the file
    // cannot be read as audio, with FFmpeg's description of why in *error.
    static std::unique_ptr<Decoder> open(const QString &path, int outputRate, QString *error);

    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    ~Decoder();

    // Writes up to maxFrames frames to out and returns how many it wrote.
    // Fewer than asked happens only at the end of the audio; after that every
    // call returns 0.
    int read(float *out, int maxFrames);
    bool atEnd() const { return m_finished && m_pendingFrame >= m_pendingFrames; }

    // The last error met while decoding (damaged packets are skipped, a read
    // error ends the sound early); 0 when there was none.
    int lastError() const { return m_lastError; }
    // How long the file says it is, in seconds; 0 when it does not say.
    double durationSeconds() const;
    int outputRate() const { return m_outputRate; }

private:
    Decoder(ffmpeg::IoContextPtr io, ffmpeg::FormatContextPtr format, ffmpeg::CodecContextPtr codec,
            int streamIndex, int outputRate);

    // Decodes until converted frames are pending or the audio has ended.
    bool refill();
    bool convert(const AVFrame *frame);
    bool setUpResampler(const AVFrame &frame);

    ffmpeg::IoContextPtr m_io; // outlives m_format, which reads through it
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
};
