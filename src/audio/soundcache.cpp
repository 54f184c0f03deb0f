/*
 * Keeps decoded sounds within a byte budget, using a list in order of last play and a hash from
 * path and start frame to the list's entries. The list, the hash and m_used change together under
 * one mutex, and every removal goes through removeLocked(). Callers get shared pointers, so a
 * sound dropped here lives on while someone still holds it.
 */
#include "soundcache.h"

SoundCache::SoundCache(size_t budgetBytes) : m_budget(budgetBytes) {}

// Leaves out the rest of the key, so a changed file lands on its old entry; comparing the whole
// key then tells that it is stale.
SoundCache::Slot SoundCache::slotOf(const SoundKey &key)
{
    return {key.path, key.startFrame};
}

std::shared_ptr<const PcmBuffer> SoundCache::peek(const SoundKey &key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_byPath.constFind(slotOf(key));
    if (found == m_byPath.cend() || !((*found)->key == key))
        return nullptr;
    return (*found)->pcm;
}

void SoundCache::remove(const SoundKey &key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_byPath.constFind(slotOf(key));
    if (found != m_byPath.cend() && (*found)->key == key)
        removeLocked(*found);
}

std::shared_ptr<const PcmBuffer> SoundCache::find(const SoundKey &key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_byPath.constFind(slotOf(key));
    if (found == m_byPath.cend())
        return nullptr;
    const Lru::iterator entry = *found;
    if (!(entry->key == key)) {
        // The file was changed or replaced: what is kept is stale.
        removeLocked(entry);
        return nullptr;
    }
    // Splicing moves the node without copying it, so the iterator kept in m_byPath stays valid.
    m_entries.splice(m_entries.begin(), m_entries, entry);
    return entry->pcm;
}

void SoundCache::insert(const SoundKey &key, std::shared_ptr<const PcmBuffer> pcm)
{
    if (!pcm || pcm->bytes() > m_budget)
        return;
    std::lock_guard lock(m_mutex);
    // The old entry goes first, so its bytes are not counted when making room.
    if (const auto found = m_byPath.constFind(slotOf(key)); found != m_byPath.cend())
        removeLocked(*found);
    // With a budget of 100 and 90 used, a sound of 30 drops a last entry of 25 and stops, at 65 +
    // 30 = 95.
    while (!m_entries.empty() && m_used + pcm->bytes() > m_budget)
        removeLocked(std::prev(m_entries.end()));
    // Counted before the next line moves pcm away.
    m_used += pcm->bytes();
    m_entries.push_front(Entry{key, std::move(pcm)});
    m_byPath.insert(slotOf(key), m_entries.begin());
}

bool SoundCache::hasRoomFor(size_t bytes) const
{
    std::lock_guard lock(m_mutex);
    return m_used + bytes <= m_budget;
}

bool SoundCache::contains(const SoundKey &key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_byPath.constFind(slotOf(key));
    return found != m_byPath.cend() && (*found)->key == key;
}

size_t SoundCache::usedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_used;
}

int SoundCache::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

// The caller holds m_mutex, which cannot be locked twice by one thread. The entry is erased last
// because its size and key are still read.
void SoundCache::removeLocked(Lru::iterator entry)
{
    m_used -= entry->pcm->bytes();
    m_byPath.remove(slotOf(entry->key));
    m_entries.erase(entry);
}
