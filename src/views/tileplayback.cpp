/*
 * Turns clicks on tiles into calls on the player, by record id. A plain click starts the sound but
 * does nothing in edit mode, while the toggle works in either mode and stops a sound that is
 * playing. Store and player can be set later; a request that comes before both are there is
 * dropped.
 */
#include "tileplayback.h"

#include "library/store.h"
#include "playback/avplayer.h"

TilePlayback::TilePlayback(QObject *parent) : QObject(parent) {}

TilePlayback::TilePlayback(Store *store, AVPlayer *player, QObject *parent)
    : QObject(parent), m_store(store), m_player(player)
{
}

void TilePlayback::setStore(Store *store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
}

void TilePlayback::setPlayer(AVPlayer *player)
{
    if (m_player == player)
        return;
    m_player = player;
    emit playerChanged();
}

void TilePlayback::click(const QString &musicId)
{
    if (!m_store || m_store->isEditMode())
        return;
    start(musicId);
}

void TilePlayback::togglePlayback(const QString &musicId)
{
    if (!m_store || !m_player)
        return;
    const std::optional<Music> music = m_store->musicById(musicId);
    if (!music)
        return;
    // stop() takes no id, so this flag alone ties it to the record.
    if (music->isPlaying)
        m_player->stop();
    else
        start(musicId);
}

void TilePlayback::start(const QString &musicId)
{
    // The player marks the record as playing, then starts its file.
    if (m_player)
        m_player->playMusic(musicId);
}
