#include "tilelook.h"

#include "colorcodec.h"

namespace tilelook {

QColor fillColor(const QString &backcolor, const QString &forecolor, bool isPlaying)
{
    return colorFromHex(isPlaying ? forecolor : backcolor);
}

QColor inkColor(const QString &backcolor, const QString &forecolor, bool isPlaying)
{
    return colorFromHex(isPlaying ? backcolor : forecolor);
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

QColor TileLook::hotkeyColor() const
{
    // The system grey: readable on light and on saturated tile colours alike.
    return QColor(0x8e, 0x8e, 0x93);
}
