#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

// Which language the reader reads, and the catalogues that speak it. The texts
// are written in Chinese in the code; any other language comes from a
// catalogue i18n/vornelle_<code>.ts, compiled into the program at
// :/Vornelle/i18n/vornelle_<code>.qm. English stands in for a language that has
// no catalogue, and for the texts a catalogue has not translated yet. The
// window and the command read the same catalogues, so they always agree.
namespace interfacelanguage {

// The reader's locale, the way gettext looks for it: the first entry of
// LANGUAGE, else LC_ALL, LC_MESSAGES, LANG; empty when none is set.
[[nodiscard]] QString localeName(const QProcessEnvironment &environment);

// Whether the texts as written serve that locale (any zh*).
[[nodiscard]] bool isChinese(const QString &locale);

// The catalogues for a locale, the one to ask first first: none for Chinese;
// for "de_AT.UTF-8" those of "de_AT" and "de" that are built in, then "en".
[[nodiscard]] QStringList catalogues(const QString &locale);

// Where a catalogue is built in.
[[nodiscard]] QString cataloguePath(const QString &code);

// Installs catalogues into the running application while it lives. Needs a
// QCoreApplication.
class Installed
{
public:
    explicit Installed(const QStringList &codes);
    ~Installed();
    Installed(const Installed &) = delete;
    Installed &operator=(const Installed &) = delete;

    // Whether every catalogue asked for is installed.
    [[nodiscard]] bool isComplete() const { return m_complete; }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    bool m_complete = true;
};

} // namespace interfacelanguage
