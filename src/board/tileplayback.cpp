/*
 * Passes a tile's click on to the player, using a store and player given at construction or set
 * later as properties.
 */
#include "tileplayback.h"

#include "library/store.h"
#include "board/avplayer.h"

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
    // Both pointers may be null, before they are set or after their object is destroyed, so they
    // are tested before isEditMode() is called.
    if (!m_store || !m_player || m_store->isEditMode())
        return;
    // The player marks the record as playing, then starts its file.
    m_player->playMusic(musicId);
}
