/*
 * Turns result rows of tb_music into Music records. A Reader looks the columns up by name when it
 * is made and keeps their positions, so read() can be called after each step of the same query
 * without searching again. It borrows the statement, which must outlive it. Missing columns keep
 * position -1, which the helpers turn into an empty text or 0. The hash at the end goes with the
 * record's defaulted equality.
 */
#include "library/music.h"

#include <sqlite3.h>

#include <limits>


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
        // The comparison is exact, including case. A column the record does not know is passed
        // over, so a wider table still reads.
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
    // The length is asked after the text, so it counts the UTF-8 bytes just fetched. The copy is
    // needed because SQLite's buffer lasts only until the statement moves on.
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
    // Searches the columns anew for each call; for many rows, keep one Reader and call its read().
    return Reader(row).read();
}

Music::Reader::Reader(sqlite3_stmt *query) : m_query(query)
{
    const ColumnIndexes c = columnIndexes(query);
    m_id = c.id;
    m_type = c.type;
    m_index = c.index;
    m_title = c.title;
    m_hotkey = c.hotkey;
    m_src = c.src;
    m_backcolor = c.backcolor;
    m_forecolor = c.forecolor;
    m_favorite = c.favorite;
    m_user = c.user;
}

Music Music::Reader::read() const
{
    Music m;
    m.id = text(m_query, m_id);
    m.type = integer(m_query, m_type);
    m.index = integer(m_query, m_index);
    m.title = text(m_query, m_title);
    m.hotkey = text(m_query, m_hotkey);
    m.src = text(m_query, m_src);
    m.backcolor = sharedColour(m_backcolor);
    m.forecolor = sharedColour(m_forecolor);
    m.favorite = integer(m_query, m_favorite);
    m.user = integer(m_query, m_user);
    return m;
}

bool Music::Reader::positionIsWholeNumbers() const
{
    // Read as 32-bit, as integer() does: a larger one would sort differently
    // read than stored.
    const auto fits = [this](int column) {
        // The stored type is checked before the value, since SQLite would convert on reading: the
        // text "7" would come back as 7 and a NULL as 0.
        if (column < 0 || sqlite3_column_type(m_query, column) != SQLITE_INTEGER)
            return false;
        // Fetched in 64 bits so that the range can be judged: 4294967301 is refused here, while
        // integer() would read it as 5.
        const sqlite3_int64 value = sqlite3_column_int64(m_query, column);
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    return fits(m_type) && fits(m_index);
}

QString Music::Reader::sharedColour(int column) const
{
    // Colours are short texts; anything longer is only read, never shared.
    constexpr int longestShared = 16;
    // Bounds the linear search below. Once 64 colours are kept, further ones are still returned,
    // but each record gets its own copy.
    constexpr qsizetype mostShared = 64;
    if (column < 0)
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_query, column));
    if (!data)
        return {};
    const int bytes = sqlite3_column_bytes(m_query, column);
    if (bytes > longestShared)
        return QString::fromUtf8(data, bytes);
    const QByteArrayView colour(data, bytes);
    // Compares the stored bytes, so a colour seen before costs no conversion, and the returned
    // QString shares its data with the earlier records.
    for (const auto &[utf8, known] : std::as_const(m_colours)) {
        if (utf8 == colour)
            return known;
    }
    QString made = QString::fromUtf8(colour);
    // The key is a copy of the bytes, because the view points into SQLite's buffer. This write
    // happens under the const read(), so one Reader is not for use from two threads at once.
    if (m_colours.size() < mostShared)
        m_colours.append({colour.toByteArray(), made});
    return made;
}

size_t qHash(const Music &m, size_t seed) noexcept
{
    // Takes in the same ten fields that operator== compares. A field left out of the comparison
    // must be left out here too, or equal records could hash differently.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, m.id);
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
