#pragma once

#include <QProcessEnvironment>
#include <QTranslator>

class QCoreApplication;

// The interface speaks Chinese (the texts as written in the code) to readers
// whose language is Chinese, and English to everyone else.
enum class InterfaceLanguage { Chinese, English };

// The reader's language from the environment, the way gettext looks for it:
// the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES, LANG; any zh* is
// Chinese, anything else (or nothing) English.
[[nodiscard]] InterfaceLanguage interfaceLanguage(const QProcessEnvironment &environment);

// The code Qt.uiLanguage carries for a language ("zh", "en").
[[nodiscard]] QString languageCode(InterfaceLanguage language);

// Installs the translation of the interface for the language into the
// application while it lives. Chinese needs none: the source texts are Chinese.
class InterfaceTranslation
{
public:
    explicit InterfaceTranslation(InterfaceLanguage language);
    ~InterfaceTranslation();
    InterfaceTranslation(const InterfaceTranslation &) = delete;
    InterfaceTranslation &operator=(const InterfaceTranslation &) = delete;

    // The language the interface is in: Chinese when the translation that
    // was asked for could not be loaded.
    [[nodiscard]] InterfaceLanguage language() const { return m_language; }

private:
    InterfaceLanguage m_language;
    QTranslator m_translator;
    bool m_installed = false;
};
