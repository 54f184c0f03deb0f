#pragma once

#include "voice.h"

#include <QString>

#include <memory>

// The sounds warm-up keeps (the whole of a short sound, the head of a longer
// one), also written to a folder of the user's cache as the decoder made
// them. A later start reads them back instead of decoding: warming up then
// needs neither the decoder's libraries nor the time to decode, and plays
// the very same samples.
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
    // Removes the files of every sound but these (sounds no longer warmed,
    // or files since changed).
    void keepOnly(const QList<SoundKey> &keys, int rate) const;

    // The file that holds a sound's kept samples.
    QString fileFor(const SoundKey &key, int rate) const;

private:
    QString m_folder;
};
