#pragma once

#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

#include <functional>

class PlayingMarks;
class SoundHealth;
class Store;
struct Music;

// The rows of the store a view shows, with what the board knows about each
// beside the record's own roles: whether the player has it marked as playing
// (IsPlayingRole) and what the file checks say against its file
// (FileProblemRole). When either changes, only the rows it concerns are
// announced. A built-in sound's title is in the reader's language (see
// builtintitles).
class MusicRowsProxy : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_MOC_INCLUDE("library/store.h")
    Q_MOC_INCLUDE("board/playingmarks.h")
    Q_MOC_INCLUDE("board/soundhealth.h")

    Q_PROPERTY(Store *store READ store NOTIFY storeChanged)

public:
    explicit MusicRowsProxy(QObject *parent = nullptr);

    Store *store() const { return m_store; }
    void setStore(Store *store);
    // Who knows the playing marks and the file problems; either may be null.
    void setMarks(PlayingMarks *playing, SoundHealth *health);

    // The record id on a row of this model; empty for a row that is not there.
    Q_INVOKABLE QString musicIdAt(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void storeChanged();

protected:
    // The store's record on a source row; null for a row that is not there.
    const Music *musicAtSource(int sourceRow) const;

private:
    // Announces the rows shown whose record `concerns`, neighbouring rows in
    // one change.
    void announce(const std::function<bool(const Music &)> &concerns, int role);

    QPointer<Store> m_store;
    QPointer<PlayingMarks> m_playing;
    QPointer<SoundHealth> m_health;
    QList<QMetaObject::Connection> m_marksConnections;
};
