#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AVPlayer;
class Store;

// What a click on a tile itself does. Tiles name their record by id; the
// record itself is looked up in the store at the moment of the click, so a
// tile never plays from a stale copy. The play/pause icon of edit mode is one
// of the tile's actions (TileActions::playPause).
class TilePlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(AVPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit TilePlayback(QObject *parent = nullptr);
    TilePlayback(Store *store, AVPlayer *player, QObject *parent = nullptr);

    Store *store() const { return m_store; }
    void setStore(Store *store);
    AVPlayer *player() const { return m_player; }
    void setPlayer(AVPlayer *player);

    // A click on the tile itself: plays the sound from its start, even when it
    // is already playing. In edit mode the tile's own icons act instead, so a
    // click on the tile does nothing.
    Q_INVOKABLE void click(const QString &musicId);

signals:
    void storeChanged();
    void playerChanged();

private:
    QPointer<Store> m_store;
    QPointer<AVPlayer> m_player;
};
