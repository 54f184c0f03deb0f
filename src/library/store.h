#pragma once

#include "music.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Database;

// The library in memory and its one connection. Every change is written to
// tb_music first and reaches the list only when the write succeeded.
class Store : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library store is owned by the application")

    Q_PROPERTY(bool isEditMode READ isEditMode WRITE setEditMode NOTIFY isEditModeChanged)
    Q_PROPERTY(bool isPaste READ isPaste WRITE setPaste NOTIFY isPasteChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite WRITE setFavorite NOTIFY isFavoriteChanged)
    Q_PROPERTY(bool hasCutMusic READ hasCutMusic NOTIFY cutMusicChanged)
    Q_PROPERTY(QString cutTitle READ cutTitle NOTIFY cutMusicChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        MusicIdRole = Qt::UserRole + 1,
        IsCheckedRole,
        IsPlayingRole,
        TypeRole,
        PositionRole,
        TitleRole,
        HotkeyRole,
        SrcRole,
        BackcolorRole,
        ForecolorRole,
        FavoriteRole,
        UserRole,
    };
    Q_ENUM(Role)

    // Takes the connection and loads the library from it.
    explicit Store(Database &db, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Music> &musics() const { return m_musics; }
    int count() const { return int(m_musics.size()); }
    Q_INVOKABLE int rowOfId(const QString &id) const;
    std::optional<Music> musicById(const QString &id) const;
    // The first record, in library order, bound to that key name.
    const Music *firstWithHotkey(const QString &hotkey) const;

    bool isEditMode() const { return m_isEditMode; }
    void setEditMode(bool on);
    Q_INVOKABLE void toggleEditMode() { setEditMode(!m_isEditMode); }
    bool isPaste() const { return m_isPaste; }
    void setPaste(bool on);
    bool isFavorite() const { return m_isFavorite; }
    void setFavorite(bool on);

    const std::optional<Music> &cutMusic() const { return m_cutMusic; }
    void setCutMusic(const Music &music);
    bool hasCutMusic() const { return m_cutMusic.has_value(); }
    QString cutTitle() const { return m_cutMusic ? m_cutMusic->title : QString(); }
    const std::optional<Music> &oldMusic() const { return m_oldMusic; }
    void setOldMusic(const Music &music) { m_oldMusic = music; }

    // Marks the records with that id as playing and every other as not;
    // only rows whose mark changes are announced.
    void markPlaying(const Music &music) { setPlayingMarks({music.id}); }
    // Marks exactly the records with these ids as playing; only rows whose
    // mark changes are announced.
    void setPlayingMarks(const QSet<QString> &ids);
    // Clears every playing mark; the titles of the records that carried one,
    // in list order (the player prints them).
    QStringList clearPlayingMarks();
    QSet<QString> playingIds() const;

    void loadMusics();
    bool addMusic(const Music &music);
    bool updateMusic(const Music &music);
    bool swapIndexInTable();
    void swapIndexInList();
    void sortMusics();
    bool toggleFavoriteInTable(const Music &music);
    void toggleFavoriteInList(const Music &music);
    bool deleteMusic(const Music &music);

    // Applies the in-memory half of every paste and favourite change whose
    // table write has succeeded and is still waiting; called when a success
    // notice has gone.
    Q_INVOKABLE void commitPending();

signals:
    void isEditModeChanged();
    void isPasteChanged();
    void isFavoriteChanged();
    void cutMusicChanged();
    void countChanged();

private:
    // A position exchange that is in the table but not yet in the list.
    struct PendingSwap
    {
        QString cutId;
        qint64 cutIndex; // the cut record's new position
        QString oldId;
        qint64 oldIndex; // the target's new position
    };

    void setIndexOf(const QString &id, qint64 index);
    void emitRowChanged(int row, const QList<int> &roles);

    Database &m_db;
    QList<Music> m_musics;
    bool m_isEditMode = false;
    bool m_isPaste = false;
    bool m_isFavorite = false;
    std::optional<Music> m_cutMusic;
    std::optional<Music> m_oldMusic;
    QList<PendingSwap> m_pendingSwaps;
    QList<Music> m_pendingFavorites;
};
