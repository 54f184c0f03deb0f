#pragma once

#include "voice.h"

#include <QHash>
#include <QString>

#include <list>
#include <memory>
#include <mutex>

// Decoded sounds kept in memory (one per file and start point), least recently played dropped first, so
// that playing a sound again starts from memory instead of from the file.
// Used from the main thread and the decoding threads.
class SoundCache
{
public:
    explicit SoundCache(size_t budgetBytes);

    // The decoded sound for this file as it is now; nullptr when not kept or
    // when the file has changed since.
    std::shared_ptr<const PcmBuffer> find(const SoundKey &key);
    // Like find(), without counting as a play.
    std::shared_ptr<const PcmBuffer> peek(const SoundKey &key) const;
    // Keeps a decoded sound, dropping the least recently played ones to make
    // room; a sound larger than the whole budget is not kept.
    void insert(const SoundKey &key, std::shared_ptr<const PcmBuffer> pcm);
    // Forgets what is kept of this sound.
    void remove(const SoundKey &key);
    // Whether a sound of this size fits without dropping anything.
    bool hasRoomFor(size_t bytes) const;
    bool contains(const SoundKey &key) const;

    size_t budgetBytes() const { return m_budget; }
    size_t usedBytes() const;
    int count() const;

private:
    struct Entry
    {
        SoundKey key;
        std::shared_ptr<const PcmBuffer> pcm;
    };
    using Lru = std::list<Entry>; // most recently played first

    void removeLocked(Lru::iterator entry);
    // A file's sound from its start, and from a later start point, are kept
    // apart; a changed file replaces what was kept under the same slot.
    using Slot = std::pair<QString, int64_t>;
    static Slot slotOf(const SoundKey &key);

    const size_t m_budget;
    mutable std::mutex m_mutex;
    Lru m_entries;
    QHash<Slot, Lru::iterator> m_byPath;
    size_t m_used = 0;
};
