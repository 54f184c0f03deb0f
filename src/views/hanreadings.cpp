#include "views/hanreadings.h"

#include <QChar>

#include <iterator>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {
#include "hanreadingstable.inc"
} // namespace

HanReadings::HanReadings() = default;
HanReadings::~HanReadings() = default;

bool HanReadings::isHan(char32_t character)
{
    return QChar::script(character) == QChar::Script_Han;
}

QString HanReadings::syllableOf(char32_t character)
{
    if (!isHan(character))
        return {};
    if (character >= hanTableFirst && character - hanTableFirst < std::size(hanTableReadings))
        return QString::fromLatin1(hanTableSyllables[hanTableReadings[character - hanTableFirst]]);
    // The rarer characters are asked of ICU itself.
    const auto known = m_syllables.constFind(character);
    if (known != m_syllables.cend())
        return *known;

    if (!m_transliterator && !m_unavailable) {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII; Lower"), UTRANS_FORWARD, status));
        // Without ICU's data the titles still match by their characters.
        if (U_FAILURE(status))
            m_transliterator.reset();
        m_unavailable = !m_transliterator;
    }
    QString syllable;
    if (m_transliterator) {
        icu::UnicodeString text(static_cast<UChar32>(character));
        m_transliterator->transliterate(text);
        // One character gives one syllable; anything but letters (spaces, a
        // character left as it was) is not part of it.
        for (int32_t i = 0; i < text.length(); ++i) {
            const char16_t unit = text.charAt(i);
            if (unit >= u'a' && unit <= u'z')
                syllable.append(QChar(unit));
        }
    }
    m_syllables.insert(character, syllable);
    return syllable;
}
