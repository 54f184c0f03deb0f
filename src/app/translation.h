#pragma once

#include "common/interfacelanguage.h"

#include <QProcessEnvironment>

// The interface speaks Chinese (the texts as written in the code) to readers
// whose language is Chinese, and another language to everyone else: theirs
// where a catalogue of it is built in, English otherwise.
enum class InterfaceLanguage { Chinese, English };

// The reader's language from the environment, the way gettext looks for it:
// the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES, LANG; any zh* is
// Chinese, anything else (or nothing) not.
[[nodiscard]] InterfaceLanguage interfaceLanguage(const QProcessEnvironment &environment);

// The code Qt.uiLanguage carries for a language ("zh", "en").
[[nodiscard]] QString languageCode(InterfaceLanguage language);

// Installs the translation of the interface into the application while it
// lives. Chinese needs none: the source texts are Chinese.
class InterfaceTranslation
{
public:
    // Chinese, or English.
    explicit InterfaceTranslation(InterfaceLanguage language);
    // The reader's own language, from the environment.
    explicit InterfaceTranslation(const QProcessEnvironment &environment);

    // The language the interface is in: Chinese when the translation that
    // was asked for could not be loaded.
    [[nodiscard]] InterfaceLanguage language() const { return m_language; }
    // The code Qt.uiLanguage carries: "zh", or the reader's catalogue ("en", "de").
    [[nodiscard]] QString code() const { return m_code; }

private:
    InterfaceTranslation(const QStringList &catalogues);

    interfacelanguage::Installed m_installed;
    InterfaceLanguage m_language;
    QString m_code;
};
