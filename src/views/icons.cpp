#include "views/icons.h"

#include <QFontDatabase>
#include <QHash>

namespace {

struct Mapping
{
    const char *symbol;
    char16_t codepoint; // Material Icons, private use area
    bool mirrored = false;
};

// Material Icons' own names in the comments, for whoever updates the font.
constexpr Mapping mappings[] = {
    {"star.fill", 0xe838},         // star
    {"star", 0xe83a},              // star_border
    {"music.note", 0xe405},        // music_note
    // view_sidebar has its narrow column on the right; mirrored it sits on the
    // left, where the board's sidebar is.
    {"sidebar.left", 0xf114, true}, // view_sidebar
    {"square.and.pencil", 0xe3c9}, // edit
    {"checkmark", 0xe5ca},         // check
    {"plus", 0xe145},              // add
    {"play", 0xe037},              // play_arrow
    {"pause", 0xe034},             // pause
    {"trash", 0xe872},             // delete
    {"scissors", 0xe14e},          // content_cut
    {"doc.on.doc", 0xe14f},        // content_paste: the icon pastes, so it shows a clipboard
    {"xmark", 0xe5cd},             // close
    {"exclamationmark.triangle", 0xe002}, // warning
    {"gearshape", 0xe8b8},         // settings
    {"stop.fill", 0xe047},         // stop
    {"magnifyingglass", 0xe8b6},   // search
    {"arrow.clockwise", 0xe863},   // autorenew
    {"ellipsis", 0xe5d3},          // more_horiz
};

const QString fontResource = QStringLiteral(":/Vornelle/fonts/VornelleSymbols.ttf");

} // namespace

namespace icons {

const QStringList &symbolNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Mapping &m : mappings)
            list.append(QString::fromLatin1(m.symbol));
        return list;
    }();
    return names;
}

QString glyph(const QString &symbolName)
{
    static const QHash<QString, QString> glyphs = [] {
        QHash<QString, QString> table;
        for (const Mapping &m : mappings)
            table.insert(QString::fromLatin1(m.symbol), QString(QChar(m.codepoint)));
        return table;
    }();
    return glyphs.value(symbolName);
}

bool isMirrored(const QString &symbolName)
{
    for (const Mapping &m : mappings) {
        if (symbolName == QLatin1String(m.symbol))
            return m.mirrored;
    }
    return false;
}

QString categorySymbol(int categoryIndex)
{
    return categoryIndex == 0 ? QStringLiteral("star.fill") : QStringLiteral("music.note");
}

QString fontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(fontResource);
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

} // namespace icons

Icons::Icons(QObject *parent) : QObject(parent) {}
