#include "views/searchkey.h"

#include <limits>

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>

SearchKey SearchKey::fromTitle(const QString &title, const SyllableLookup &syllableOf)
{
    SearchKey key;
    const QString lower = title.toLower();
    key.m_text.reserve(lower.size());
    key.m_units.reserve(lower.size());
    for (qsizetype i = 0; i < lower.size();) {
        const qsizetype start = i;
        char32_t character = lower.at(i).unicode();
        if (lower.at(i).isHighSurrogate() && i + 1 < lower.size() &&
            lower.at(i + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(lower.at(i), lower.at(i + 1));
            ++i;
        }
        ++i;
        if (QChar::isSpace(character))
            continue;
        QString syllable = syllableOf ? syllableOf(character) : QString();
        if (syllable.size() > std::numeric_limits<quint16>::max() ||
            key.m_syllables.size() + syllable.size() > std::numeric_limits<quint32>::max())
            syllable.clear(); // no reading is that long: not one to type
        if (key.m_text.size() + (i - start) > std::numeric_limits<quint32>::max())
            break; // past four billion characters nobody types on
        const Unit unit{quint32(key.m_text.size()), quint32(key.m_syllables.size()),
                        quint16(i - start), quint16(syllable.size())};
        key.m_text.append(QStringView(lower).mid(start, i - start));
        key.m_syllables.append(syllable);
        key.m_units.append(unit);
        key.m_longestTyping += std::max(unit.textLength, unit.syllableLength);
        key.m_startBuckets |=
            bucketsOf(QStringView(lower).mid(start, 1)) | bucketsOf(QStringView(syllable).left(1));
    }
    key.m_buckets = bucketsOf(key.m_text) | bucketsOf(key.m_syllables);
    // Kept for as long as the title is: no room beyond what it holds.
    key.m_text.squeeze();
    key.m_syllables.squeeze();
    key.m_units.squeeze();
    return key;
}

quint64 SearchKey::bucketsOf(QStringView text)
{
    quint64 buckets = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int bucket = 0;
        if (u >= u'a' && u <= u'z')
            bucket = u - u'a';
        else if (u >= u'0' && u <= u'9')
            bucket = 26 + (u - u'0');
        else
            bucket = 36 + u % 28;
        buckets |= quint64(1) << bucket;
    }
    return buckets;
}

SearchKey SearchKey::fromTitle(const QString &title)
{
    return fromTitle(title, {});
}

QString SearchKey::normalizedQuery(const QString &text)
{
    QString query = text.toLower();
    query.removeIf([](QChar c) { return c.isSpace(); });
    return query;
}

bool SearchKey::matches(QStringView query) const
{
    return matches(query, bucketsOf(query));
}

bool SearchKey::matches(QStringView query, quint64 queryBuckets) const
{
    if (query.isEmpty())
        return true;
    if (query.size() > m_longestTyping || (queryBuckets & ~m_buckets) != 0 ||
        (bucketsOf(query.left(1)) & m_startBuckets) == 0)
        return false;

    // A long query is mostly typed as the characters themselves.
    if (query.size() > 8 && QStringView(m_text).contains(query))
        return true;

    // How far into the query the runs that are still going have got; a run
    // may also start at every unit, from the query's beginning. `seenAt`
    // keeps each position once per unit, so a long query stays linear.
    QVarLengthArray<qsizetype, 16> reached;
    QVarLengthArray<qsizetype, 16> next;
    QVarLengthArray<qsizetype, 64> seenAt(query.size() + 1);
    std::fill(seenAt.begin(), seenAt.end(), -1);
    for (qsizetype u = 0; u < m_units.size(); ++u) {
        const Unit &unit = m_units.at(u);
        const QStringView text = QStringView(m_text).mid(unit.textStart, unit.textLength);
        const QStringView syllable =
            QStringView(m_syllables).mid(unit.syllableStart, unit.syllableLength);
        next.clear();
        // Records a run that has typed this unit; true once it has typed the whole query.
        const auto typed = [&](qsizetype position) {
            if (position == query.size())
                return true;
            if (seenAt[position] != u) {
                seenAt[position] = u;
                next.append(position);
            }
            return false;
        };
        const auto step = [&](qsizetype position) {
            const QStringView rest = query.mid(position);
            if (rest.startsWith(text) && typed(position + text.size()))
                return true;
            if (syllable.isEmpty())
                return false;
            // The query ends inside this syllable: typed partly, which
            // includes the whole syllable and its first letter.
            if (syllable.startsWith(rest))
                return true;
            if (rest.startsWith(syllable) && typed(position + syllable.size()))
                return true;
            return rest.front() == syllable.front() && typed(position + 1);
        };
        if (step(0))
            return true;
        for (const qsizetype position : reached) {
            if (step(position))
                return true;
        }
        std::swap(reached, next);
    }
    return false;
}
