/*
 * Turns the environment into a locale name, the locale into an ordered list of catalogue codes,
 * and that list into translators installed in the application. The list runs from the most
 * specific code to English, and Installed loads it in reverse.
 */
#include "interfacelanguage.h"

#include <QCoreApplication>
#include <QFile>

namespace interfacelanguage {

QString localeName(const QProcessEnvironment &environment)
{
    QString locale = environment.value(QStringLiteral("LANGUAGE")).section(u':', 0, 0);
    // A variable that is set but empty counts as unset, so the search moves on to the next name.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.isEmpty())
            break;
        locale = environment.value(QString::fromLatin1(name));
    }
    return locale;
}

bool isChinese(const QString &locale)
{
    return locale.startsWith(QLatin1String("zh"));
}

QString cataloguePath(const QString &code)
{
    return QStringLiteral(":/Vornelle/i18n/vornelle_%1.qm").arg(code);
}

QStringList catalogues(const QString &locale)
{
    if (isChinese(locale))
        return {};
    // "de_AT.UTF-8@euro": the language with its country, then the language.
    const QString bare = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    QStringList codes;
    // For "de" both candidates are equal and the second is dropped as a duplicate. English is
    // skipped here because it is appended once, last; an empty locale therefore yields just "en".
    for (const QString &code : {bare, bare.section(u'_', 0, 0)}) {
        if (!code.isEmpty() && code != QLatin1String("en") && !codes.contains(code)
            && QFile::exists(cataloguePath(code)))
            codes.append(code);
    }
    codes.append(QStringLiteral("en"));
    return codes;
}

Installed::Installed(const QStringList &codes)
{
    // The application asks the catalogue installed last first: English goes
    // in first, beneath the reader's own.
    for (auto code = codes.crbegin(); code != codes.crend(); ++code) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(cataloguePath(*code))
            && QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
        else
            m_complete = false;
    }
}

Installed::~Installed()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

} // namespace interfacelanguage
