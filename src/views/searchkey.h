#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// How a title can be typed into the search field. The title is kept as a row
// of characters, lower-cased and without white space; a Chinese character
// also carries its syllable in plain pinyin. A query matches when it types a
// run of consecutive characters, each as the character itself, as its whole
// syllable or as the syllable's first letter; the run's last character may
// be typed partly. So 哈哈大笑 is found by 大笑, by hahadaxiao, by hhdx, by
// 哈哈dx and by hahada.
class SearchKey
{
public:
    // The syllable of one character; empty for a character without one.
    using SyllableLookup = std::function<QString(char32_t)>;

    SearchKey() = default;
    // A title's key with the syllables the lookup gives.
    [[nodiscard]] static SearchKey fromTitle(const QString &title,
                                             const SyllableLookup &syllableOf);
    // A title's key by its characters alone.
    [[nodiscard]] static SearchKey fromTitle(const QString &title);
    // The text of the search field as keys compare it: lower-cased, without
    // white space.
    [[nodiscard]] static QString normalizedQuery(const QString &text);

    // Whether the title matches a normalised query; an empty one matches.
    [[nodiscard]] bool matches(QStringView query) const;
    // The same, for a query whose buckets are known (see bucketsOf()).
    [[nodiscard]] bool matches(QStringView query, quint64 queryBuckets) const;

    // Which characters a text holds, as a set of 64 buckets: one for each
    // letter and digit, the rest shared. A title can match a query only
    // when it holds every bucket of the query, which rules most titles out
    // before they are read.
    [[nodiscard]] static quint64 bucketsOf(QStringView text);

private:
    // A library can hold a key for each of 100,000 titles: a unit is kept
    // small (a character is one or two UTF-16 units, a syllable a few letters).
    struct Unit
    {
        quint32 textStart;
        quint32 syllableStart;
        quint16 textLength;
        quint16 syllableLength;
    };
    static_assert(sizeof(Unit) == 12);

    QString m_text;      // the characters, lower-cased, without white space
    QString m_syllables; // every unit's syllable, one after the other
    QList<Unit> m_units;
    // No query longer than this can match (each unit typed its longest way).
    qsizetype m_longestTyping = 0;
    // The buckets of the characters and the syllables, and of the ways a
    // unit can start (its character, its syllable's first letter): a query
    // starts with one of those.
    quint64 m_buckets = 0;
    quint64 m_startBuckets = 0;
};
