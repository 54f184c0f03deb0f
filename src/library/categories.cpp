#include "library/categories.h"

// The names are marked for translation (context "Category") so that the
// window can show them in the reader's language; what is stored and compared
// is always this text.
const QStringList &categoryNames()
{
    static const QStringList names{
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "我的收藏")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "笑声音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "掌声音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "搞笑音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "微信音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "蜡笔小新")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "片头音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "游戏音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "转场音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "武打音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "钟声音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "动物音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "警报音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "恐怖音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "卡通音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "枪声音效")),
        QStringLiteral(QT_TRANSLATE_NOOP("Category", "倒计时音效")),
    };
    return names;
}
