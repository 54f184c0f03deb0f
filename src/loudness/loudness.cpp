/*
 * Feeds interleaved stereo samples to libebur128 and reads back an integrated loudness and a true
 * peak, which gainFor turns into a linear gain. Both measuring functions share Meter: samples
 * already in memory go in with one add, while a file is decoded chunk by chunk, so its length does
 * not set the memory used. A Meter must be valid before add, and its result is read after the last
 * add.
 */
#include "loudness.h"

#include "audio/decoder.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace loudness {

namespace {

constexpr int measureRate = 48000;
constexpr int chunkFrames = 4096;
// One gating block: shorter sounds have no integrated loudness.
constexpr unsigned long blockMs = 400;

struct StateDeleter
{
    // ebur128_destroy wants the address of the pointer, so the by-value parameter serves as the
    // variable it clears.
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

class Meter
{
public:
    explicit Meter(int rate)
        : m_rate(rate),
          m_state(ebur128_init(Decoder::channels, unsigned(rate),
                               EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK))
    {
    }

    bool isValid() const { return m_state != nullptr; }

    // Counts frames, not floats: one frame is a left and a right sample. The running total later
    // gives the sound's length.
    bool add(const float *stereo, size_t frames)
    {
        m_frames += frames;
        return ebur128_add_frames_float(m_state.get(), stereo, frames) == EBUR128_SUCCESS;
    }

    std::optional<Measurement> result() const
    {
        Measurement m;
        if (ebur128_loudness_global(m_state.get(), &m.loudnessLufs) != EBUR128_SUCCESS)
            return std::nullopt;
        // A short effect (a click, a knock) never fills a gating block: its
        // loudness over its own length stands in.
        const auto lengthMs = (unsigned long)(m_frames * 1000 / size_t(m_rate));
        // 4800 frames at 48000 Hz are 100 ms, so the window is 100 ms. Longer sounds that stay at
        // -inf are left as silence.
        if (!std::isfinite(m.loudnessLufs) && lengthMs > 0 && lengthMs < blockMs) {
            double windowed = -HUGE_VAL;
            if (ebur128_loudness_window(m_state.get(), lengthMs, &windowed) == EBUR128_SUCCESS)
                m.loudnessLufs = windowed;
        }
        double peak = 0.0;
        for (unsigned channel = 0; channel < unsigned(Decoder::channels); ++channel) {
            double channelPeak = 0.0;
            if (ebur128_true_peak(m_state.get(), channel, &channelPeak) != EBUR128_SUCCESS)
                return std::nullopt;
            // The louder channel decides, since one gain is meant for both.
            peak = std::max(peak, channelPeak);
        }
        // The library gives a linear peak: 0.5 becomes about -6.02 dBTP. Zero has no logarithm,
        // hence the explicit -inf.
        m.truePeakDbtp = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
        return m;
    }

private:
    int m_rate;
    State m_state;
    size_t m_frames = 0;
};

} // namespace

std::optional<Measurement> measureSamples(std::span<const float> stereo, int rate)
{
    Meter meter(rate);
    if (!meter.isValid() || !meter.add(stereo.data(), stereo.size() / Decoder::channels))
        return std::nullopt;
    return meter.result();
}

std::optional<Measurement> measureFile(const QString &path, QString *error,
                                       const std::atomic<bool> *stop)
{
    std::unique_ptr<Decoder> decoder = Decoder::open(path, measureRate, error);
    if (!decoder)
        return std::nullopt;
    Meter meter(measureRate);
    if (!meter.isValid())
        return std::nullopt;
    std::vector<float> chunk(size_t(chunkFrames) * Decoder::channels);
    while (true) {
        // Checked once per chunk, about 85 ms of audio, so a raised stop discards the partial
        // measurement.
        if (stop && stop->load(std::memory_order_relaxed))
            return std::nullopt;
        const int got = decoder->read(chunk.data(), chunkFrames);
        if (got > 0 && !meter.add(chunk.data(), size_t(got)))
            return std::nullopt;
        // A short read marks the end, and its frames were already added above.
        if (got < chunkFrames)
            break;
    }
    return meter.result();
}

float gainFor(const Measurement &measurement)
{
    // Without this, -inf loudness would ask for an infinite gain.
    if (!std::isfinite(measurement.loudnessLufs))
        return 1.0f;
    double gainDb = targetLufs - measurement.loudnessLufs;
    // At -20 LUFS with a -3 dBTP peak, the target asks for +4 dB but the ceiling allows +2 dB,
    // giving a gain of about 1.26.
    if (std::isfinite(measurement.truePeakDbtp))
        gainDb = std::min(gainDb, peakCeilingDbtp - measurement.truePeakDbtp);
    return float(std::pow(10.0, gainDb / 20.0));
}

} // namespace loudness
