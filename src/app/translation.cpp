/*
 * Picks the interface's language from the environment or from a plain Chinese-or-English choice.
 * Both public constructors reduce their input to a list of catalogues and hand it to the private
 * one, which installs them and sets the language and code from the result.
 */
#include "app/translation.h"

InterfaceLanguage interfaceLanguage(const QProcessEnvironment &environment)
{
    return interfacelanguage::isChinese(interfacelanguage::localeName(environment))
               ? InterfaceLanguage::Chinese
               : InterfaceLanguage::English;
}

QString languageCode(InterfaceLanguage language)
{
    return language == InterfaceLanguage::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

InterfaceTranslation::InterfaceTranslation(InterfaceLanguage language)
    : InterfaceTranslation(language == InterfaceLanguage::Chinese ? QStringList{}
                                                                  : QStringList{QStringLiteral("en")})
{
}

InterfaceTranslation::InterfaceTranslation(const QProcessEnvironment &environment)
    : InterfaceTranslation(
          interfacelanguage::catalogues(interfacelanguage::localeName(environment)))
{
}

InterfaceTranslation::InterfaceTranslation(const QStringList &catalogues)
    : m_installed(catalogues)
{
    // A catalogue that cannot be loaded leaves the texts as written.
    const bool translated = !catalogues.isEmpty() && m_installed.isComplete();
    // English stands for every loaded translation: with {"de"} installed, language() gives English
    // while code() gives "de".
    m_language = translated ? InterfaceLanguage::English : InterfaceLanguage::Chinese;
    m_code = translated ? catalogues.constFirst() : QStringLiteral("zh");
}
