#pragma once

#include "board/tileaction.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// How a sound tile looks for a given record: its colours (inverted while the
// sound plays, so the running sound stands out) and which icons it shows.
namespace tilelook {

// The record's colour texts, read with colorFromHex.
QColor fillColor(const QString &backcolor, const QString &forecolor, bool isPlaying);
QColor inkColor(const QString &backcolor, const QString &forecolor, bool isPlaying);
// The contrast ratio of two opaque colours by their relative luminance:
// 1 for the same colour up to 21 for black and white, either order.
double contrastRatio(const QColor &first, const QColor &second);
// How strongly the hotkey label's ink shows over the fill normally: a
// quieter corner than the title, which is drawn in full ink.
constexpr double hotkeyOpacity = 0.8;
// The least contrast the hotkey label keeps against its tile: what small
// text needs to read (WCAG's 4.5:1), on a tile of any colour. Tiles keep
// their colours in the light and the dark look, so one rule serves both.
constexpr double minHotkeyContrast = 4.5;
// The hotkey label's colour in the tile's corner: the ink laid over the fill
// at hotkeyOpacity, made stronger where that would read at less than
// minHotkeyContrast; where even the plain ink does, black or white,
// whichever stands out more. Opaque, so what is drawn is what was measured.
QColor hotkeyColor(const QString &backcolor, const QString &forecolor, bool isPlaying);
// Whether a hotkey name can play a sound (see hotkeyinput::isPlayable); the
// corner warns about one that cannot.
bool isHotkeyPlayable(const QString &hotkey);
// "pause" while the record plays, else "play".
QString playSymbol(bool isPlaying);
// "star" for a record that is not a favourite (favorite 0), else "star.fill".
QString favoriteSymbol(qint64 favorite);
// Built-in sounds (user 0) cannot be deleted: their delete icon is faded.
// Every other action icon is fully opaque.
double actionOpacity(TileAction::Action action, qint64 user);
// The action icons at the end of a tile's row in edit mode, left to right
// (the play/pause icon leads the row on its own, before the title).
const QList<TileAction::Action> &trailingActions();
// The symbol of an action icon; empty for a value that is not an action.
QString actionSymbol(TileAction::Action action, qint64 favorite, bool isPlaying);
// The spoken name of an action icon.
QString actionCaption(TileAction::Action action, qint64 favorite, bool isPlaying);

} // namespace tilelook

class TileLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // TileAction values, for a Repeater's model.
    Q_PROPERTY(QVariantList trailingActions READ trailingActions CONSTANT)

public:
    explicit TileLook(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList trailingActions() const
    {
        QVariantList actions;
        for (const TileAction::Action action : tilelook::trailingActions())
            actions.append(int(action));
        return actions;
    }

    Q_INVOKABLE QColor fillColor(const QString &backcolor, const QString &forecolor,
                                 bool isPlaying) const
    {
        return tilelook::fillColor(backcolor, forecolor, isPlaying);
    }
    Q_INVOKABLE QColor inkColor(const QString &backcolor, const QString &forecolor,
                                bool isPlaying) const
    {
        return tilelook::inkColor(backcolor, forecolor, isPlaying);
    }
    // The hotkey's colour in the tile's top left corner.
    Q_INVOKABLE QColor hotkeyColor(const QString &backcolor, const QString &forecolor,
                                   bool isPlaying) const
    {
        return tilelook::hotkeyColor(backcolor, forecolor, isPlaying);
    }
    Q_INVOKABLE double contrastRatio(const QColor &first, const QColor &second) const
    {
        return tilelook::contrastRatio(first, second);
    }
    Q_INVOKABLE bool isHotkeyPlayable(const QString &hotkey) const
    {
        return tilelook::isHotkeyPlayable(hotkey);
    }
    Q_INVOKABLE QString playSymbol(bool isPlaying) const { return tilelook::playSymbol(isPlaying); }
    Q_INVOKABLE QString favoriteSymbol(qint64 favorite) const
    {
        return tilelook::favoriteSymbol(favorite);
    }
    Q_INVOKABLE double actionOpacity(TileAction::Action action, qint64 user) const
    {
        return tilelook::actionOpacity(action, user);
    }
    Q_INVOKABLE QString actionSymbol(TileAction::Action action, qint64 favorite,
                                     bool isPlaying) const
    {
        return tilelook::actionSymbol(action, favorite, isPlaying);
    }
    Q_INVOKABLE QString actionCaption(TileAction::Action action, qint64 favorite,
                                      bool isPlaying) const
    {
        return tilelook::actionCaption(action, favorite, isPlaying);
    }
    Q_INVOKABLE QString actionObjectName(TileAction::Action action) const
    {
        return TileAction::objectName(action);
    }
};
