#include "tilelook.h"

#include "colorcodec.h"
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

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

// What the screen shows for ink drawn at that opacity over an opaque fill:
// the blend of the two in the colours' own (gamma-encoded) space.
QColor over(const QColor &ink, const QColor &fill, double opacity)
{
    const auto mix = [opacity](int top, int bottom) {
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
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor hotkeyColor(const QString &backcolor, const QString &forecolor, bool isPlaying)
{
    QColor fill = fillColor(backcolor, forecolor, isPlaying);
    fill.setAlpha(255);
    QColor ink = inkColor(backcolor, forecolor, isPlaying);
    ink.setAlpha(255);
    if (contrastRatio(ink, fill) < minHotkeyContrast) {
        // Colours the user chose too close together: the label still reads.
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        return contrastRatio(black, fill) >= contrastRatio(white, fill) ? black : white;
    }
    // Ten steps from the usual opacity up to the plain ink, which reaches the
    // bound by the check above.
    constexpr int steps = 10;
    for (int step = 0; step < steps; ++step) {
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

double actionOpacity(const QString &action, qint64 user)
{
    return action == QLatin1String("delete") && user == 0 ? 0.1 : 1.0;
}

const QStringList &actionNames()
{
    static const QStringList names{
        QStringLiteral("delete"), QStringLiteral("edit"),     QStringLiteral("cut"),
        QStringLiteral("paste"),  QStringLiteral("favorite"),
    };
    return names;
}

QString actionSymbol(const QString &action, qint64 favorite, bool isPlaying)
{
    if (action == QLatin1String("play"))
        return playSymbol(isPlaying);
    if (action == QLatin1String("delete"))
        return QStringLiteral("trash");
    if (action == QLatin1String("edit"))
        return QStringLiteral("square.and.pencil");
    if (action == QLatin1String("cut"))
        return QStringLiteral("scissors");
    if (action == QLatin1String("paste"))
        return QStringLiteral("doc.on.doc");
    if (action == QLatin1String("favorite"))
        return favoriteSymbol(favorite);
    return {};
}

QString actionCaption(const QString &action, qint64 favorite, bool isPlaying)
{
    if (action == QLatin1String("play"))
        return isPlaying ? TileLook::tr("停止") : TileLook::tr("播放");
    if (action == QLatin1String("delete"))
        return TileLook::tr("删除");
    if (action == QLatin1String("edit"))
        return TileLook::tr("编辑");
    if (action == QLatin1String("cut"))
        return TileLook::tr("剪切");
    if (action == QLatin1String("paste"))
        return TileLook::tr("粘贴");
    if (action == QLatin1String("favorite"))
        return favorite == 0 ? TileLook::tr("收藏") : TileLook::tr("取消收藏");
    return {};
}

} // namespace tilelook
