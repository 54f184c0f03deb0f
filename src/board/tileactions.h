#pragma once

#include "board/tileaction.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

class BoardPlayer;
class BoardState;
class Store;

// What a tile shows after one of its actions: nothing, a transient notice in
// the success or error style, the delete confirmation, or the editor. The tile shows it
// as it is; every decision has been made before.
class ActionOutcome
{
    Q_GADGET
    QML_VALUE_TYPE(actionOutcome)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    enum Kind {
        None,
        SuccessNotice,
        ErrorNotice,
        ConfirmDelete,
        OpenEditor,
    };
    Q_ENUM(Kind)

    ActionOutcome() = default;
    static ActionOutcome success(const QString &text) { return {SuccessNotice, {}, text}; }
    static ActionOutcome error(const QString &text) { return {ErrorNotice, {}, text}; }
    static ActionOutcome confirmDelete(const QString &title, const QString &text)
    {
        return {ConfirmDelete, title, text};
    }
    static ActionOutcome openEditor() { return {OpenEditor, {}, {}}; }

    Kind kind() const { return m_kind; }
    // The confirmation's title; empty for notices.
    QString title() const { return m_title; }
    // The notice's label, or the confirmation's message.
    QString text() const { return m_text; }

    friend bool operator==(const ActionOutcome &, const ActionOutcome &) = default;

private:
    ActionOutcome(Kind kind, QString title, QString text)
        : m_kind(kind), m_title(std::move(title)), m_text(std::move(text))
    {
    }

    Kind m_kind = None;
    QString m_title;
    QString m_text;
};

// The rules behind a tile's clicks. Each action takes the id of the tile's
// record, looks the record up in the store (so it acts on the current values,
// not on a copy a delegate may hold) and says what the tile has to show.
class TileActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Tile actions are owned by the application")

public:
    TileActions(Store &store, BoardState &state, BoardPlayer &player, QObject *parent = nullptr);

    // A click on the tile itself: plays the sound from its start, even when
    // it is already playing. In edit mode the tile's own icons act instead,
    // so a click on the tile does nothing.
    Q_INVOKABLE void click(const QString &id);
    // One of the tile's icons, by what it does.
    Q_INVOKABLE ActionOutcome run(TileAction::Action action, const QString &id);
    // Ctrl+click: plays the sound on top of what plays instead.
    Q_INVOKABLE void clickOnTop(const QString &id);
    // The play/pause icon: stops the record that is playing, else plays it
    // from its start (the player marks it first, as for a click on a tile).
    Q_INVOKABLE ActionOutcome playPause(const QString &id);
    Q_INVOKABLE ActionOutcome cut(const QString &id);
    Q_INVOKABLE ActionOutcome paste(const QString &id);
    Q_INVOKABLE ActionOutcome toggleFavorite(const QString &id);
    // The delete icon: asks for confirmation, or refuses a built-in sound.
    Q_INVOKABLE ActionOutcome requestDelete(const QString &id);
    // The confirmation's destructive button.
    Q_INVOKABLE ActionOutcome confirmDelete(const QString &id);

private:
    Store &m_store;
    BoardState &m_state;
    BoardPlayer &m_player;
};
