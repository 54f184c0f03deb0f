#pragma once

#include "voice.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class Decoder;

// The sounds warm-up keeps (the whole of a short sound, the head of a longer
// one), also written to a folder of the user's cache as the decoder made
// them. A later start reads them back instead of decoding: warming up then
// needs neither the decoder's libraries nor the time to decode, and plays
// the very same samples.
//
// A sound too long to keep whole in memory has its rest (every frame after
// the head, to the end) in a second file, read while it plays: playing it on
// past the head needs no decoding either.
//
// A file here is only a cache: whatever does not match the sound file as it
// is now, the output's rate, the keep policy or its own length exactly is
// ignored (and written anew), never trusted to size anything.
class KeptSoundFiles
{
public:
    explicit KeptSoundFiles(QString folder);

    // The kept samples for this sound, or nullptr when there are none that fit.
    [[nodiscard]] std::shared_ptr<PcmBuffer> load(const SoundKey &key, int rate,
                                                  const KeepPolicy &keep) const;
    // Writes what warm-up kept; false when the folder cannot take it.
    bool store(const SoundKey &key, int rate, const PcmBuffer &pcm) const;
    // How writing a sound's rest went.
    enum class RestOutcome {
        Stored,
        TooLong,        // over maxFrames: no rest file, the rest is decoded as it plays
        NotOneChannel,  // asked for one channel, and the two differ: try again with two
        Failed,         // the folder did not take it, or asked to stop
    };
    // Writes the rest of a sound: the stereo frames `read` gives (as
    // Decoder::read does), which follow its first `from` frames, kept as
    // `channels` channels. Streams from `read` to the file, never holding
    // more than a chunk.
    [[nodiscard]] RestOutcome storeRest(const SoundKey &key, int rate, int64_t from, int channels,
                                        const std::function<int(float *stereo, int frames)> &read,
                                        int64_t maxFrames, const std::atomic<bool> &stop) const;
    // A reader of the kept rest, giving stereo frames from frame `from` on
    // as a decoder would; nullptr when there is no rest that fits.
    [[nodiscard]] std::unique_ptr<Decoder> openRest(const SoundKey &key, int rate,
                                                    int64_t from) const;
    // Whether a rest from frame `from` is kept for the file as it is now.
    [[nodiscard]] bool hasRest(const SoundKey &key, int rate, int64_t from) const;
    // Whether samples decoded from the file exactly as it is now are kept
    // here: then it opened in the decoder and gave sound.
    [[nodiscard]] bool holdsSamplesOf(const SoundKey &key, int rate) const;

    // Removes the files of every sound but these (sounds no longer warmed,
    // or files since changed).
    void keepOnly(const QList<SoundKey> &keys, int rate) const;

    // The file that holds a sound's kept samples, and the one that holds its rest.
    QString fileFor(const SoundKey &key, int rate) const;
    QString restFileFor(const SoundKey &key, int rate) const;

private:
    QString m_folder;
};
