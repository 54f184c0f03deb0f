#pragma once

#include <QString>

#include <memory>

// Reads one audio file and turns its first audio stream into interleaved
// stereo float samples at the output device's rate, whatever the file's own
// format, rate and channel count.
//
// The decoding itself lives in a module loaded at run time (see
// decodermodule.h): FFmpeg's libraries take longer to load than the window
// takes to appear, so the executable does not link them. open() loads the
// module on first use, or waits for a load that is already under way.
class Decoder
{
public:
    static constexpr int channels = 2;

    // Opens the file and its audio decoder. Returns nullptr when the file
    // cannot be read as audio, with the decoder's description of why in
    // *error; or when the decoding module cannot be loaded, with the reason.
    static std::unique_ptr<Decoder> open(const QString &path, int outputRate, QString *error);
    // The decoding module's description of an error code from lastError().
    static QString errorText(int errorCode);
    // The description of a file that opens but holds no sound at all.
    static QString notAudioText();

    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    virtual ~Decoder() = default;

    // Writes up to maxFrames frames to out and returns how many it wrote.
    // Fewer than asked happens only at the end of the audio; after that every
    // call returns 0.
    virtual int read(float *out, int maxFrames) = 0;
    virtual bool atEnd() const = 0;

    // The last error met while decoding (damaged packets are skipped, a read
    // error ends the sound early); 0 when there was none.
    virtual int lastError() const = 0;
    // Decoding stopped because the file stopped making sense (no audio for
    // too long, or error after error), not because the audio ended.
    virtual bool gaveUp() const = 0;
    // How long the file says it is, in seconds; 0 when it does not say.
    virtual double durationSeconds() const = 0;
    virtual int outputRate() const = 0;

protected:
    Decoder() = default;
};
