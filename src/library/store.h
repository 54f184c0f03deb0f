#pragma once

#include "library/music.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class Database;

// The library in memory and its one connection. Every change is written to
// tb_music first and reaches the list only when the write succeeded. Position
// exchanges and favourite changes reach the list later, when asked to
// (showWrittenChanges(), once their notice has gone); until then the store
// remembers what it wrote, and every further write starts from the table (or
// from what was written), never from the list.
class Store : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library store is owned by the application")

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Empty while the library reads fine; otherwise why it could not be read
    // (and every write is refused, so nothing is written over a library the
    // board does not show).
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)

public:
    // IsPlayingRole and FileProblemRole are the board's, not the record's:
    // the store answers false and empty, and the views' proxies join what
    // the player and the file checks know.
    enum Role {
        MusicIdRole = Qt::UserRole + 1,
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
        // Why the record's sound file cannot be played (missing, not sound);
        // empty while nothing is known against it.
        FileProblemRole,
    };
    Q_ENUM(Role)

    // How long the first load waits for another process's lock before the
    // library is reported as busy.
    static constexpr std::chrono::milliseconds defaultStartupWait{5000};

    // Takes the connection and loads the library from it; when another
    // process holds the file locked, tries once more waiting up to
    // startupWait.
    explicit Store(Database &db, QObject *parent = nullptr);
    Store(Database &db, std::chrono::milliseconds startupWait, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Music> &musics() const { return m_musics; }
    int count() const { return int(m_musics.size()); }
    Q_INVOKABLE int rowOfId(const QString &id) const;
    std::optional<Music> musicById(const QString &id) const;
    // True only when the table answers that no record has that id; a table
    // that cannot be read answers nothing, so this is false then.
    [[nodiscard]] bool isGoneFromTable(const QString &id) const;
    // The record as the table holds it now: the list's copy with the
    // positions and favourite marks written since and not yet shown.
    std::optional<Music> currentMusic(const QString &id) const;
    // The first record, in library order, bound to that key name.
    const Music *firstWithHotkey(const QString &hotkey) const;

    // Reads the whole library again; on failure the list is emptied and
    // loadError() says why.
    void loadMusics();
    const QString &loadError() const { return m_loadError; }
    // True when the last load failed because another connection held a lock.
    bool isLocked() const { return m_locked; }

    [[nodiscard]] bool addMusic(const Music &music);
    // Adds every record in one transaction, in the given order: either all
    // of them reach the table and the list, or none does.
    [[nodiscard]] bool addMusics(const QList<Music> &musics);
    [[nodiscard]] bool updateMusic(const Music &music);
    // Adds or updates the record and clears its hotkey on every other record
    // that has it, in one transaction: either the key moves or nothing does.
    // A record with no hotkey is saved as addMusic or updateMusic would.
    [[nodiscard]] bool addMusicTakingHotkey(const Music &music);
    [[nodiscard]] bool updateMusicTakingHotkey(const Music &music);
    // The first record, in library order, other than the one with that id,
    // bound to that key name; none for the empty name.
    std::optional<Music> otherHolderOfHotkey(const QString &hotkey, const QString &id) const;
    enum class SwapOutcome { Swapped, CutGone, Refused };
    // Exchanges the positions of the cut record and the paste target in the
    // table, reading both from the table in the same transaction; the list
    // shows it at showWrittenChanges(). CutGone: the cut record is no
    // longer in the table.
    [[nodiscard]] SwapOutcome swap(const QString &cutId, const QString &targetId);
    void sortMusics();
    // Flips the record's favourite mark from the value in the table, not
    // from the copy's.
    [[nodiscard]] bool toggleFavoriteInTable(const Music &music);
    [[nodiscard]] bool deleteMusic(const Music &music);

    // Whether a position exchange or a favourite change has been written to
    // the table and is not yet shown in the list.
    [[nodiscard]] bool hasWrittenChangesWaiting() const
    {
        return !m_pendingPositions.isEmpty() || !m_pendingFavorites.isEmpty();
    }
    // Shows in the list every position exchange and favourite change written
    // so far.
    void showWrittenChanges();

signals:
    void countChanged();
    void loadErrorChanged();

private:
    // By category and position, records that tie kept in their order.
    static void sortByPosition(QList<Music> &musics);
    // Appends the records a query gives; the query's last SQLite code. Notes
    // in *wholeNumbers when a row's category or position is not a whole
    // number that sorts as SQLite sorts it.
    int readMusics(const char *sql, QList<Music> &into, bool *wholeNumbers) const;
    void setIndexOf(const QString &id, qint64 index);
    // The statements behind an add and an edit, and what each shows in the
    // list once its write has gone through.
    [[nodiscard]] std::optional<qint64> insertRow(const Music &music);
    [[nodiscard]] bool updateRow(const Music &music);
    void appendAdded(const Music &music, qint64 assigned);
    void applyEdit(const Music &music);
    // Writes the record (an insert when isNew) and takes its hotkey from
    // every other holder, in one transaction, then shows both in the list.
    bool saveTakingHotkey(const Music &music, bool isNew);
    void emitRowChanged(int row, const QList<int> &roles);
    void setLoadError(const QString &error, bool locked);
    // Logs why SQLite refused `what` and returns false, for `return
    // refused(...)` at each failure.
    bool refused(const char *what) const;

    Database &m_db;
    QList<Music> m_musics;
    // Written to the table, not yet shown in the list: id -> value.
    QHash<QString, qint64> m_pendingPositions;
    QHash<QString, qint64> m_pendingFavorites;
    QString m_loadError;
    bool m_locked = false;
};
