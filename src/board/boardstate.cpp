#include "board/boardstate.h"

#include "library/store.h"

BoardState::BoardState(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    // A library read again shows the table as it is: no paste is waiting.
    connect(&m_store, &Store::modelReset, this, [this] { m_pastedCutIds.clear(); });
}

void BoardState::setEditMode(bool on)
{
    if (m_isEditMode == on)
        return;
    m_isEditMode = on;
    emit isEditModeChanged();
}

bool BoardState::cut(const QString &id)
{
    // At the position written last, which the list may not show yet.
    std::optional<Music> music = m_store.currentMusic(id);
    if (!music)
        return false;
    m_cutMusic = std::move(music);
    emit cutMusicChanged();
    return true;
}

bool BoardState::paste(const QString &targetId)
{
    if (!m_cutMusic)
        return false;
    const QString cutId = m_cutMusic->id;
    switch (m_store.swap(cutId, targetId)) {
    case Store::SwapOutcome::Swapped:
        break;
    case Store::SwapOutcome::CutGone:
        forgetCut();
        return false;
    case Store::SwapOutcome::Refused:
        return false;
    }
    m_pastedCutIds.insert(cutId);
    if (const std::optional<Music> now = m_store.currentMusic(cutId))
        m_cutMusic->index = now->index;
    return true;
}

void BoardState::forget(const QString &id)
{
    m_pastedCutIds.remove(id);
    if (m_cutMusic && m_cutMusic->id == id)
        forgetCut();
}

void BoardState::forgetCut()
{
    if (!m_cutMusic)
        return;
    m_cutMusic.reset();
    emit cutMusicChanged();
}

void BoardState::noticeEnded()
{
    // Whatever the notice said, the list catches up with every write that is
    // waiting: nothing written may stay out of the list once a notice ends.
    m_store.showWrittenChanges();
    const QSet<QString> pasted = std::exchange(m_pastedCutIds, {});
    // A record cut after the paste was made is a new cut, and stays.
    if (m_cutMusic && pasted.contains(m_cutMusic->id))
        forgetCut();
}
