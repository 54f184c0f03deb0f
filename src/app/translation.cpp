#include "app/translation.h"

#include <QCoreApplication>

InterfaceLanguage interfaceLanguage(const QProcessEnvironment &environment)
{
    QString locale = environment.value(QStringLiteral("LANGUAGE")).section(u':', 0, 0);
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.isEmpty())
            break;
        locale = environment.value(QString::fromLatin1(name));
    }
    return locale.startsWith(QLatin1String("zh")) ? InterfaceLanguage::Chinese
                                                  : InterfaceLanguage::English;
}

QString languageCode(InterfaceLanguage language)
{
    return language == InterfaceLanguage::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

InterfaceTranslation::InterfaceTranslation(InterfaceLanguage language) : m_language(language)
{
    if (language == InterfaceLanguage::Chinese)
        return;
    // Compiled from i18n/vornelle_en.ts at build time and built into the program.
    m_installed = m_translator.load(QStringLiteral(":/Vornelle/i18n/vornelle_en.qm"))
                  && QCoreApplication::installTranslator(&m_translator);
    if (!m_installed)
        m_language = InterfaceLanguage::Chinese;
}

InterfaceTranslation::~InterfaceTranslation()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}
