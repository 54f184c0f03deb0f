#include "ffmpegdecoder.h"

#include "common/safefile.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// The file the decoder reads. It is opened without waiting (a named pipe
// would otherwise hold the open until a writer comes) and accepted only when
// it is a regular file, so a pipe, a device or a socket never reaches
// FFmpeg. Every byte read counts against a budget that the decoder resets
// whenever audio comes out: a file that yields nothing for that long (a
// hole of zeros, noise behind a valid header) is given up on.
struct FfmpegDecoder::FileSource
{
    int fd = -1;
    int64_t size = 0;
    int64_t bytesWithoutAudio = 0;
    bool overBudget = false;

    FileSource() = default;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;
    ~FileSource()
    {
        if (fd >= 0)
            ::close(fd);
    }

    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *source = static_cast<FileSource *>(opaque);
        if (source->bytesWithoutAudio >= ffmpeg::noAudioByteBudget) {
            source->overBudget = true;
            return ffmpeg::noAudioInBudget;
        }
        ssize_t got = 0;
        do {
            got = ::read(source->fd, buffer, size_t(size));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return AVERROR(errno);
        if (got == 0)
            return AVERROR_EOF;
        source->bytesWithoutAudio += got;
        return int(got);
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *source = static_cast<FileSource *>(opaque);
        if (whence & AVSEEK_SIZE)
            return source->size;
        const off_t to = ::lseek(source->fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return to < 0 ? AVERROR(errno) : int64_t(to);
    }
};

namespace {

// A damaged file can make every packet fail; give up after this many in a row
// rather than read the whole file for nothing.
constexpr int maxErrorsInARow = 64;

bool hasUsableParameters(const AVStream *stream)
{
    const AVCodecParameters *p = stream->codecpar;
    return p->codec_id != AV_CODEC_ID_NONE && p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
}

// 0, or why a stream's rate or channel count is not to be believed.
int checkRateAndChannels(int rate, int channels)
{
    if (rate != 0 && (rate < ffmpeg::minSampleRate || rate > ffmpeg::maxSampleRate))
        return ffmpeg::sampleRateOutOfRange;
    if (channels > ffmpeg::maxChannels)
        return ffmpeg::tooManyChannels;
    return 0;
}

uint32_t littleEndian32(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// A WAV file's chunks before its audio must fit in the file: FFmpeg sizes
// buffers from what they claim (a LIST chunk claiming gigabytes is read into
// memory of that size). The audio chunk itself may be cut short; decoding
// stops where the file does.
bool riffChunksFitTheFile(int fd, int64_t fileSize)
{
    uint8_t header[12];
    if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return true;
    int64_t at = 12;
    for (int chunk = 0; chunk < 1024 && at + 8 <= fileSize; ++chunk) {
        uint8_t head[8];
        if (::pread(fd, head, sizeof head, off_t(at)) != ssize_t(sizeof head))
            break;
        if (std::memcmp(head, "data", 4) == 0)
            break;
        const int64_t size = littleEndian32(head + 4);
        if (size > fileSize - at - 8)
            return false;
        at += 8 + size + (size & 1);
    }
    return true;
}

} // namespace

std::unique_ptr<Decoder> FfmpegDecoder::open(const QString &path, int outputRate, QString *error)
{
    auto fail = [error](int code) -> std::unique_ptr<Decoder> {
        if (error)
            *error = ffmpeg::errorText(code);
        return nullptr;
    };

    auto source = std::make_unique<FileSource>();
    // A sound in the library may be a symlink: followed, but only to a
    // regular file, which is checked before it is opened.
    source->fd = safefile::openFollowingForReading(QFile::encodeName(path).constData());
    if (source->fd < 0)
        return fail(errno == EINVAL ? ffmpeg::notRegularFile : AVERROR(errno));
    struct stat info
    {
    };
    if (::fstat(source->fd, &info) != 0)
        return fail(AVERROR(errno));
    source->size = info.st_size;
    if (!riffChunksFitTheFile(source->fd, source->size))
        return fail(ffmpeg::damagedHeader);

    constexpr int ioBufferSize = 32768;
    auto *ioBuffer = static_cast<unsigned char *>(av_malloc(ioBufferSize));
    if (!ioBuffer)
        return fail(AVERROR(ENOMEM));
    ffmpeg::IoContextPtr io(avio_alloc_context(ioBuffer, ioBufferSize, 0, source.get(),
                                               &FileSource::read, nullptr, &FileSource::seek));
    if (!io) {
        av_free(ioBuffer);
        return fail(AVERROR(ENOMEM));
    }
    // Only names the input; every byte comes through the context above.
    // "file:" keeps a path with a colon in it from being read as a protocol name.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    int rc = 0;

    // The content decides what the file is. A name ending in .mp3 would
    // otherwise make an empty or a text file "an MP3 that cannot be read"
    // ("Invalid argument") rather than what it is, not audio at all. The name
    // still helps where the content alone does not tell (an MP3 behind a very
    // large tag).
    const AVInputFormat *byContent = nullptr;
    const int probed = av_probe_input_buffer2(io.get(), &byContent, nullptr, nullptr, 0, 0);
    if (probed < 0 && probed != AVERROR_INVALIDDATA)
        return fail(probed);
    AVFormatContext *rawFormat = avformat_alloc_context();
    if (!rawFormat)
        return fail(AVERROR(ENOMEM));
    rawFormat->pb = io.get();
    rawFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    rc = avformat_open_input(&rawFormat, url.constData(), byContent, nullptr);
    if (rc < 0)
        return fail(source->overBudget ? ffmpeg::noAudioInBudget
                                       : byContent ? rc : AVERROR_INVALIDDATA);
    ffmpeg::FormatContextPtr format(rawFormat);

    // Most audio containers describe their stream in the header; probing
    // further means decoding ahead, which only costs time at a key press.
    const AVCodec *codec = nullptr;
    int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream >= 0) {
        const AVCodecParameters *p = format->streams[stream]->codecpar;
        if (const int bad = checkRateAndChannels(p->sample_rate, p->ch_layout.nb_channels))
            return fail(bad);
    }
    if (stream < 0 || !hasUsableParameters(format->streams[stream])) {
        rc = avformat_find_stream_info(format.get(), nullptr);
        if (rc < 0)
            return fail(source->overBudget ? ffmpeg::noAudioInBudget : rc);
        stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    }
    if (stream < 0)
        return fail(source->overBudget ? ffmpeg::noAudioInBudget : stream);
    if (!codec)
        return fail(AVERROR_DECODER_NOT_FOUND);
    {
        const AVCodecParameters *p = format->streams[stream]->codecpar;
        if (const int bad = checkRateAndChannels(p->sample_rate, p->ch_layout.nb_channels))
            return fail(bad);
    }

    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != stream)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    ffmpeg::CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return fail(AVERROR(ENOMEM));
    rc = avcodec_parameters_to_context(context.get(), format->streams[stream]->codecpar);
    if (rc < 0)
        return fail(rc);
    context->pkt_timebase = format->streams[stream]->time_base;
    context->thread_count = 1;
    rc = avcodec_open2(context.get(), codec, nullptr);
    if (rc < 0)
        return fail(rc);

    std::unique_ptr<FfmpegDecoder> decoder(new FfmpegDecoder(std::move(source), std::move(io),
                                                             std::move(format), std::move(context),
                                                             stream, outputRate));
    if (!decoder->m_packet || !decoder->m_frame)
        return fail(AVERROR(ENOMEM));
    return decoder;
}

FfmpegDecoder::FfmpegDecoder(std::unique_ptr<FileSource> source, ffmpeg::IoContextPtr io,
                             ffmpeg::FormatContextPtr format, ffmpeg::CodecContextPtr codec,
                             int streamIndex, int outputRate)
    : m_source(std::move(source)), m_io(std::move(io)), m_format(std::move(format)), m_codec(std::move(codec)),
      m_packet(av_packet_alloc()), m_frame(av_frame_alloc()), m_streamIndex(streamIndex),
      m_outputRate(outputRate)
{
}

FfmpegDecoder::~FfmpegDecoder()
{
    av_channel_layout_uninit(&m_inLayout);
}

double FfmpegDecoder::durationSeconds() const
{
    const AVStream *stream = m_format->streams[m_streamIndex];
    if (stream->duration > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    if (m_format->duration > 0)
        return double(m_format->duration) / AV_TIME_BASE;
    return 0.0;
}

int FfmpegDecoder::read(float *out, int maxFrames)
{
    int written = 0;
    while (written < maxFrames) {
        if (m_pendingFrame < m_pendingFrames) {
            const int n = std::min(maxFrames - written, m_pendingFrames - m_pendingFrame);
            std::memcpy(out + written * channels, m_pending.data() + m_pendingFrame * channels,
                        sizeof(float) * size_t(n) * channels);
            written += n;
            m_pendingFrame += n;
            continue;
        }
        if (!refill())
            break;
    }
    return written;
}

bool FfmpegDecoder::refill()
{
    m_pendingFrames = 0;
    m_pendingFrame = 0;
    int errorsInARow = 0;
    while (!m_finished) {
        int rc = avcodec_receive_frame(m_codec.get(), m_frame.get());
        if (rc == 0) {
            errorsInARow = 0;
            const bool converted = convert(m_frame.get());
            av_frame_unref(m_frame.get());
            if (!converted) {
                m_finished = true;
                break;
            }
            if (m_pendingFrames > 0)
                return true;
            continue;
        }
        if (rc == AVERROR_EOF) {
            // What the resampler still holds back is the end of the sound.
            // A resampler gives back only what its filter has seen enough
            // input after, so it is fed silence past the end first, and the
            // output is cut where the sound itself ends.
            if (m_resampler && m_inRate != m_outputRate)
                swr_inject_silence(m_resampler.get(),
                                   int(swr_get_delay(m_resampler.get(), m_inRate)) + 64);
            if (m_resampler && !convert(nullptr))
                m_pendingFrames = 0;
            if (m_inRate > 0) {
                const int64_t whole = (m_framesIn * m_outputRate + m_inRate / 2) / m_inRate;
                m_pendingFrames = int(std::clamp<int64_t>(whole - m_framesOut + m_pendingFrames,
                                                          0, m_pendingFrames));
            }
            m_finished = true;
            return m_pendingFrames > 0;
        }
        if (rc != AVERROR(EAGAIN)) {
            // A damaged frame: skip it and go on with the next one.
            m_lastError = rc;
            if (++errorsInARow > maxErrorsInARow) {
                m_finished = true;
                m_gaveUp = true;
                break;
            }
            continue;
        }
        if (m_inputDone) {
            // The decoder neither gives frames nor says it has ended.
            m_finished = true;
            break;
        }

        rc = av_read_frame(m_format.get(), m_packet.get());
        if (rc < 0) {
            // A truncated or unreadable file ends where reading stops.
            if (rc != AVERROR_EOF)
                m_lastError = m_source->overBudget ? ffmpeg::noAudioInBudget : rc;
            m_gaveUp = m_source->overBudget;
            avcodec_send_packet(m_codec.get(), nullptr);
            m_inputDone = true;
            continue;
        }
        if (m_packet->stream_index != m_streamIndex) {
            av_packet_unref(m_packet.get());
            continue;
        }
        rc = avcodec_send_packet(m_codec.get(), m_packet.get());
        av_packet_unref(m_packet.get());
        if (rc < 0 && rc != AVERROR(EAGAIN)) {
            m_lastError = rc;
            if (++errorsInARow > maxErrorsInARow) {
                m_finished = true;
                m_gaveUp = true;
                break;
            }
        }
    }
    return m_pendingFrames > 0;
}

bool FfmpegDecoder::setUpResampler(const AVFrame &frame)
{
    AVChannelLayout in{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame.ch_layout.nb_channels <= 0)
        av_channel_layout_default(&in, std::max(frame.ch_layout.nb_channels, 1));
    else if (av_channel_layout_copy(&in, &frame.ch_layout) < 0)
        return false;
    const int inRate = frame.sample_rate > 0 ? frame.sample_rate : m_codec->sample_rate;
    const int unbelievable = checkRateAndChannels(inRate, in.nb_channels);
    if (inRate <= 0 || unbelievable != 0) {
        if (unbelievable != 0)
            m_lastError = unbelievable;
        av_channel_layout_uninit(&in);
        return false;
    }

    if (m_resampler && m_inRate == inRate && m_inFormat == frame.format &&
        av_channel_layout_compare(&m_inLayout, &in) == 0) {
        av_channel_layout_uninit(&in);
        return true;
    }

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext *raw = nullptr;
    int rc = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, m_outputRate, &in,
                                 AVSampleFormat(frame.format), inRate, 0, nullptr);
    ffmpeg::ResamplerPtr resampler(raw);
    if (rc < 0 || !resampler) {
        av_channel_layout_uninit(&in);
        return false;
    }
    if (in.nb_channels == 1) {
        // A mono sound goes to both speakers at full level, as a mono file is
        // meant to sound; the default centre mix would lower it by 3 dB.
        const double toBoth[2] = {1.0, 1.0};
        swr_set_matrix(resampler.get(), toBoth, 1);
    } else if (in.nb_channels > 2) {
        // Keep a downmix of many channels within full scale.
        av_opt_set_double(resampler.get(), "rematrix_maxval", 1.0, 0);
    }
    rc = swr_init(resampler.get());
    if (rc < 0) {
        m_lastError = rc;
        av_channel_layout_uninit(&in);
        return false;
    }

    m_resampler = std::move(resampler);
    m_framesIn = 0;
    m_framesOut = 0;
    av_channel_layout_uninit(&m_inLayout);
    m_inLayout = in;
    m_inRate = inRate;
    m_inFormat = frame.format;
    return true;
}

bool FfmpegDecoder::convert(const AVFrame *frame)
{
    if (frame && !setUpResampler(*frame))
        return false;
    const int inFrames = frame ? frame->nb_samples : 0;
    int room = swr_get_out_samples(m_resampler.get(), inFrames);
    if (room < 0)
        return false;
    if (!frame) {
        // Flushing: the bound above can miss what the resampler still holds
        // of a sound shorter than its own filter, which is then all of it.
        room = int(std::max<int64_t>(room, swr_get_delay(m_resampler.get(), m_outputRate) + 64));
    }
    if (m_pending.size() < size_t(room) * channels)
        m_pending.resize(size_t(room) * channels);
    uint8_t *out[1] = {reinterpret_cast<uint8_t *>(m_pending.data())};
    const int converted =
        swr_convert(m_resampler.get(), out, room,
                    frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr, inFrames);
    if (converted < 0) {
        m_lastError = converted;
        return false;
    }
    m_pendingFrames = converted;
    m_pendingFrame = 0;
    m_framesIn += inFrames;
    m_framesOut += converted;
    if (converted > 0)
        m_source->bytesWithoutAudio = 0;
    return true;
}
