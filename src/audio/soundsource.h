#pragma once

#include "keptsoundfiles.h"
#include "soundcache.h"
#include "voice.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Turns a file path into a voice ready to play: from the cache when the
// sound (or its head) is kept there, otherwise decoded while it plays. Owns the threads
// that decode: one keeps playing sounds ahead of the device, one fills the
// cache in the background at the lowest priority.
class SoundSource
{
public:
    struct Limits
    {
        // Room for the heads of a few hundred sounds: the built-in library
        // takes about 6 MB of it.
        size_t cacheBytes = 16u << 20;
        // Longer sounds keep only their first headSeconds in memory, which
        // covers opening the file again and decoding the rest, many times over.
        double wholeSeconds = 0.75;
        double headSeconds = 0.4;
        double prefillSeconds = 0.1;
        // With a folder to keep sounds in, the rest of a longer sound is
        // kept there too, up to this long, and up to this much for a whole
        // list: playing it then needs no decoding at all, and its head in
        // memory need only cover opening that file and reading from it.
        double restSeconds = 180;
        double restHeadSeconds = 0.1;
        int64_t restBytesPerList = int64_t(256) << 20;
        // A sound played from a later start point keeps the head from
        // there only up to this far in: the rest after that head is reached
        // by decoding from the file's start, which must take less time than
        // the head plays.
        double trimmedHeadStartSeconds = 20;
        // A loop up to this long is kept in memory after its first time
        // round (at most about 11 MB for one sound).
        double loopInMemorySeconds = 30;
    };

    SoundSource(int outputRate, Limits limits);
    explicit SoundSource(int outputRate) : SoundSource(outputRate, Limits{}) {}
    ~SoundSource();
    SoundSource(const SoundSource &) = delete;
    SoundSource &operator=(const SoundSource &) = delete;

    // Opens the file and prepares its first audio; nullptr and the decoder's
    // description of the problem in *error when that fails. Blocks for as
    // long as opening takes: never call it on the window's thread.
    std::shared_ptr<Voice> prepare(const QString &path, QString *error)
    {
        return prepare(path, VoiceShape{}, error);
    }
    // The same, played in that shape (start and end points, loop, fades).
    std::shared_ptr<Voice> prepare(const QString &path, const VoiceShape &shape, QString *error);

    // What prepareAsync() hands back: the voice, or why there is none.
    struct Prepared
    {
        std::shared_ptr<Voice> voice;
        QString error;
    };
    using PreparedHandler = std::function<void(Prepared)>;
    // Returns at once; prepare() runs on a thread of its own and its result
    // goes to done, on that thread. Each request gets its own thread, so a
    // file that is slow to open never holds up the next press.
    void prepareAsync(const QString &path, const VoiceShape &shape, PreparedHandler done);
    void prepareAsync(const QString &path, PreparedHandler done)
    {
        prepareAsync(path, VoiceShape{}, std::move(done));
    }
    // Keeps decoding a prepared sound ahead of playback from now on. Called
    // once the sound has been handed to the device, so that decoding the rest
    // does not compete with starting it.
    void startFeeding(const std::shared_ptr<Voice> &voice);

    // Decodes these files into the cache in the background, as long as they
    // fit without pushing anything out. Replaces an earlier list not yet done.
    //
    // Once the list is done, the decoding module is loaded ahead of need,
    // so that pressing a sound nobody warmed starts at once; unless no other
    // sound may be pressed and every sound of the list plays without it
    // (kept whole, or its rest kept on disk). Then the module's memory is
    // spent only when something does need decoding.
    //
    // trimmedStarts: sounds played from a later start point (a file's path
    // and that point in milliseconds), whose head from there is kept in
    // memory after the list: so that they too start from memory.
    struct TrimmedStart
    {
        QString path;
        int64_t startMs = 0;
    };
    void warm(const QStringList &paths, bool otherSoundsMayPlay = true,
              const QList<TrimmedStart> &trimmedStarts = {});
    // From now on warm-up also keeps what it decodes in this folder, and
    // reads it back from there instead of decoding again; once a list is
    // done, the folder holds the sounds of that list only. An empty folder
    // name ends the keeping.
    void keepOnDisk(const QString &folder);
    // Whether the background warm-up has nothing left to do.
    bool isWarmIdle() const;
    // Whether the folder keeps samples decoded from this file as it is now:
    // then the file opened in the decoder and gave sound. Reads the folder:
    // not on the window's thread.
    bool keepsSamplesOf(const QString &path) const;

    SoundCache &cache() { return m_cache; }
    int outputRate() const { return m_outputRate; }

private:
    // A voice of the sound from frame `start` on (0: its first frame).
    std::shared_ptr<Voice> prepareFrom(const QString &path, int64_t start, QString *error);
    KeepPolicy keepPolicy() const;
    std::shared_ptr<const KeptSoundFiles> keptFiles() const;
    void feedLoop();
    void warmLoop();
    // Whether the sound now plays without decoding.
    bool warmOne(const SoundKey &key, const KeptSoundFiles *files);
    bool warmTrimmed(const SoundKey &key);
    bool keepsTrimmedHead(int64_t startFrame) const;
    // Puts what is ready of a sound into the cache (and the folder); false
    // when there is no room for it.
    bool keepReady(const SoundKey &key, const KeptSoundFiles *files,
                   std::shared_ptr<PcmBuffer> pcm);
    // Keeps the rest of a sound whose first headFrames are its head, from
    // this decoder (already past the head, with what it decoded beyond the
    // head in `decodedPastHead`) or from the file opened again.
    bool keepRest(const SoundKey &key, const KeptSoundFiles &files, int64_t headFrames,
                  int channels, std::unique_ptr<Decoder> decoder,
                  std::vector<float> decodedPastHead);

    const int m_outputRate;
    const Limits m_limits;
    SoundCache m_cache;

    std::mutex m_feedMutex;
    std::condition_variable m_feedWake;
    std::vector<std::weak_ptr<FedVoice>> m_feeds;

    mutable std::mutex m_warmMutex;
    std::condition_variable m_warmWake;
    struct WarmItem
    {
        QString path;
        int64_t startFrame = 0;
    };
    QList<WarmItem> m_warmQueue;
    bool m_warmBusy = false;
    std::shared_ptr<const KeptSoundFiles> m_keptFiles;
    QList<SoundKey> m_warmedKeys; // of the list under way
    bool m_otherSoundsMayPlay = true;
    bool m_newList = false; // a list came since the warming thread last looked
    // Warming thread only, of the list under way.
    bool m_listNeedsDecoder = false;
    int64_t m_listRestBytes = 0;

    struct Opener
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapOpeners(bool all);
    std::mutex m_openersMutex;
    std::list<Opener> m_openers; // main thread only

    std::atomic<bool> m_quit{false};
    std::thread m_feeder;
    std::thread m_warmer;
};
