#include "music.h"

#include <sqlite3.h>


namespace {

struct ColumnIndexes
{
    int id = -1, type = -1, index = -1, title = -1, hotkey = -1, src = -1, backcolor = -1,
        forecolor = -1, favorite = -1, user = -1;
};

ColumnIndexes columnIndexes(sqlite3_stmt *row)
{
    ColumnIndexes c;
    const int count = sqlite3_column_count(row);
    for (int i = 0; i < count; ++i) {
        const char *name = sqlite3_column_name(row, i);
        if (!name)
            continue;
        const QLatin1StringView n(name);
        if (n == QLatin1StringView("id"))
            c.id = i;
        else if (n == QLatin1StringView("type"))
            c.type = i;
        else if (n == QLatin1StringView("index"))
            c.index = i;
        else if (n == QLatin1StringView("title"))
            c.title = i;
        else if (n == QLatin1StringView("hotkey"))
            c.hotkey = i;
        else if (n == QLatin1StringView("src"))
            c.src = i;
        else if (n == QLatin1StringView("backcolor"))
            c.backcolor = i;
        else if (n == QLatin1StringView("forecolor"))
            c.forecolor = i;
        else if (n == QLatin1StringView("favorite"))
            c.favorite = i;
        else if (n == QLatin1StringView("user"))
            c.user = i;
    }
    return c;
}

QString text(sqlite3_stmt *row, int column)
{
    if (column < 0)
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    if (!data)
        return {};
    return QString::fromUtf8(data, sqlite3_column_bytes(row, column));
}

qint64 integer(sqlite3_stmt *row, int column)
{
    // Read as a 32-bit integer, like the stored data always was, and widen.
    return column < 0 ? 0 : qint64(sqlite3_column_int(row, column));
}

} // namespace

Music Music::fromRow(sqlite3_stmt *row)
{
    const ColumnIndexes c = columnIndexes(row);
    Music m;
    m.id = text(row, c.id);
    m.type = integer(row, c.type);
    m.index = integer(row, c.index);
    m.title = text(row, c.title);
    m.hotkey = text(row, c.hotkey);
    m.src = text(row, c.src);
    m.backcolor = text(row, c.backcolor);
    m.forecolor = text(row, c.forecolor);
    m.favorite = integer(row, c.favorite);
    m.user = integer(row, c.user);
    return m;
}

size_t qHash(const Music &m, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, m.id);
    seed = combine(seed, m.isChecked);
    seed = combine(seed, m.isPlaying);
    seed = combine(seed, m.type);
    seed = combine(seed, m.index);
    seed = combine(seed, m.title);
    seed = combine(seed, m.hotkey);
    seed = combine(seed, m.src);
    seed = combine(seed, m.backcolor);
    seed = combine(seed, m.forecolor);
    seed = combine(seed, m.favorite);
    seed = combine(seed, m.user);
    return seed;
}
