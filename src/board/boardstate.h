#pragma once

#include "library/music.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Store;

// What the board is doing with its library beyond the records themselves:
// whether it is being edited, which sound is cut for pasting, and when the
// list catches up with the writes a notice announces. None of it is written
// to the table; all of it is lost, correctly, when the board quits.
class BoardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The board's state is owned by the application")

    Q_PROPERTY(bool isEditMode READ isEditMode WRITE setEditMode NOTIFY isEditModeChanged)
    Q_PROPERTY(bool hasCutMusic READ hasCutMusic NOTIFY cutMusicChanged)
    Q_PROPERTY(QString cutTitle READ cutTitle NOTIFY cutMusicChanged)

public:
    explicit BoardState(Store &store, QObject *parent = nullptr);

    bool isEditMode() const { return m_isEditMode; }
    void setEditMode(bool on);
    Q_INVOKABLE void toggleEditMode() { setEditMode(!m_isEditMode); }

    // The cut record as it was when cut, at the position the table now gives it.
    const std::optional<Music> &cutMusic() const { return m_cutMusic; }
    bool hasCutMusic() const { return m_cutMusic.has_value(); }
    QString cutTitle() const { return m_cutMusic ? m_cutMusic->title : QString(); }
    // Remembers the record with that id for a paste; false when there is none.
    bool cut(const QString &id);
    // Exchanges the positions of the cut record and the record with that id
    // in the table; the list follows when the notice has gone. Fails (and
    // forgets the cut) when the cut record is no longer in the table.
    [[nodiscard]] bool paste(const QString &targetId);
    // The record with that id has been deleted: it can no longer be pasted.
    void forget(const QString &id);

    // A success notice has gone: every write it announced (pastes,
    // favourites) reaches the list, and a cut that was pasted is done.
    Q_INVOKABLE void noticeEnded();

signals:
    void isEditModeChanged();
    void cutMusicChanged();

private:
    void forgetCut();

    Store &m_store;
    bool m_isEditMode = false;
    std::optional<Music> m_cutMusic;
    // Records pasted as the cut since the list last caught up.
    QSet<QString> m_pastedCutIds;
};
