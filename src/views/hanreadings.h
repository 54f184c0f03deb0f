#pragma once

#include <QHash>
#include <QString>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class Transliterator;
U_NAMESPACE_END

// Plain pinyin (lower-case ASCII, no tone marks) of Chinese characters,
// as ICU's Han-to-Latin transliteration gives it: from a table made with ICU
// when building for the common characters (CJK Unified Ideographs), from
// ICU itself, remembered per character, for the rest. Loading ICU's rule
// tables takes about a second and 7 MB the first time in a process, so this
// is used off the window's thread. Not thread-safe: one thread at a time.
class HanReadings
{
public:
    HanReadings();
    ~HanReadings();
    HanReadings(const HanReadings &) = delete;
    HanReadings &operator=(const HanReadings &) = delete;

    // Whether a character is written in the Han script (has a reading to look up).
    [[nodiscard]] static bool isHan(char32_t character);
    // The character's syllable, e.g. "xiao" for 笑; empty when it has none.
    [[nodiscard]] QString syllableOf(char32_t character);

private:
    std::unique_ptr<icu::Transliterator> m_transliterator;
    bool m_unavailable = false;
    QHash<char32_t, QString> m_syllables;
};
