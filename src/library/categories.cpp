#include "categories.h"

const QStringList &categoryNames()
{
    static const QStringList names{
        QStringLiteral("我的收藏"), QStringLiteral("笑声音效"), QStringLiteral("掌声音效"),
        QStringLiteral("搞笑音效"), QStringLiteral("微信音效"), QStringLiteral("蜡笔小新"),
        QStringLiteral("片头音效"), QStringLiteral("游戏音效"), QStringLiteral("转场音效"),
        QStringLiteral("武打音效"), QStringLiteral("钟声音效"), QStringLiteral("动物音效"),
        QStringLiteral("警报音效"), QStringLiteral("恐怖音效"), QStringLiteral("卡通音效"),
        QStringLiteral("枪声音效"), QStringLiteral("倒计时音效"),
    };
    return names;
}
