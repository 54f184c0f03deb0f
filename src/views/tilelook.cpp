/*
 * Works out a tile's colours, symbols and captions from a record's values and whether it plays,
 * keeping no state between calls. Fill and ink are one pair of colours that swap places while the
 * sound plays. The hotkey label builds on that pair: it blends ink over fill at rising opacities
 * and measures each blend until one is readable. The icon functions all switch on the same action
 * values.
 */
#include "views/tilelook.h"

#include "views/colorcodec.h"
#include "board/hotkeyinput.h"

#include <cmath>

namespace tilelook {

QColor fillColor(const QString &backcolor, const QString &forecolor, bool isPlaying)
{
    return colorFromHex(isPlaying ? forecolor : backcolor);
}

QColor inkColor(const QString &backcolor, const QString &forecolor, bool isPlaying)
{
    return colorFromHex(isPlaying ? backcolor : forecolor);
}

namespace {

// Undoes the sRGB curve for a channel from 0 to 1, since luminance adds up light and not encoded
// values: 0.5 becomes about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so black gives 0 and white 1. Alpha is left out of the sum.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

// What the screen shows for ink drawn at that opacity over an opaque fill:
// the blend of the two in the colours' own (gamma-encoded) space.
QColor over(const QColor &ink, const QColor &fill, double opacity)
{
    const auto mix = [opacity](int top, int bottom) {
        // Rounded to the nearest step: 255 over 0 at 0.8 gives 204.
        return int(std::lround(opacity * top + (1.0 - opacity) * bottom));
    };
    const QColor i = ink.toRgb();
    const QColor f = fill.toRgb();
    return QColor(mix(i.red(), f.red()), mix(i.green(), f.green()), mix(i.blue(), f.blue()));
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The 0.05 keeps the divisor above zero for black: black and white give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor hotkeyColor(const QString &backcolor, const QString &forecolor, bool isPlaying)
{
    QColor fill = fillColor(backcolor, forecolor, isPlaying);
    // Contrast is measured without alpha, so a see-through colour would be drawn differently from
    // what was measured.
    fill.setAlpha(255);
    QColor ink = inkColor(backcolor, forecolor, isPlaying);
    ink.setAlpha(255);
    if (contrastRatio(ink, fill) < minHotkeyContrast) {
        // Colours the user chose too close together: the label still reads.
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        // One of the two reaches 4.5 on any fill: at the worst luminance, about 0.18, both give
        // roughly 4.58.
        return contrastRatio(black, fill) >= contrastRatio(white, fill) ? black : white;
    }
    // Ten steps from the usual opacity up to the plain ink, which reaches the
    // bound by the check above.
    constexpr int steps = 10;
    for (int step = 0; step < steps; ++step) {
        // Runs 0.8, 0.82 and so on to 0.98; full opacity is left to the return after the loop.
        const double opacity = hotkeyOpacity + (1.0 - hotkeyOpacity) * step / steps;
        const QColor label = over(ink, fill, opacity);
        if (contrastRatio(label, fill) >= minHotkeyContrast)
            return label;
    }
    return ink;
}

bool isHotkeyPlayable(const QString &hotkey)
{
    return hotkeyinput::isPlayable(hotkey);
}

QString playSymbol(bool isPlaying)
{
    return isPlaying ? QStringLiteral("pause") : QStringLiteral("play");
}

QString favoriteSymbol(qint64 favorite)
{
    return favorite == 0 ? QStringLiteral("star") : QStringLiteral("star.fill");
}

double actionOpacity(TileAction::Action action, qint64 user)
{
    return action == TileAction::Delete && user == 0 ? 0.1 : 1.0;
}

const QList<TileAction::Action> &trailingActions()
{
    // Built once and kept for the program's life, so the returned reference stays valid.
    static const QList<TileAction::Action> actions{
        TileAction::Delete, TileAction::Edit, TileAction::Cut, TileAction::Paste,
        TileAction::Favorite,
    };
    return actions;
}

QString actionSymbol(TileAction::Action action, qint64 favorite, bool isPlaying)
{
    // Without a default case, compiler warnings can point out an action that has no symbol yet.
    switch (action) {
    case TileAction::Play:
        return playSymbol(isPlaying);
    case TileAction::Delete:
        return QStringLiteral("trash");
    case TileAction::Edit:
        return QStringLiteral("square.and.pencil");
    case TileAction::Cut:
        return QStringLiteral("scissors");
    case TileAction::Paste:
        return QStringLiteral("doc.on.doc");
    case TileAction::Favorite:
        return favoriteSymbol(favorite);
    }
    return {};
}

QString actionCaption(TileAction::Action action, qint64 favorite, bool isPlaying)
{
    switch (action) {
    case TileAction::Play:
        // Translations are looked up in the TileLook context, though this is a free function.
        return isPlaying ? TileLook::tr("停止") : TileLook::tr("播放");
    case TileAction::Delete:
        return TileLook::tr("删除");
    case TileAction::Edit:
        return TileLook::tr("编辑");
    case TileAction::Cut:
        return TileLook::tr("剪切");
    case TileAction::Paste:
        return TileLook::tr("粘贴");
    case TileAction::Favorite:
        return favorite == 0 ? TileLook::tr("收藏") : TileLook::tr("取消收藏");
    }
    return {};
}

} // namespace tilelook
