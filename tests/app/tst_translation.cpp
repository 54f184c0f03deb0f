/*
 * Checks how the interface language is picked from environment variables, and what an
 * InterfaceTranslation changes while it exists. The language cases run on a made-up environment,
 * row by row. The other tests look texts up through the application's shared translation state, so
 * each keeps its translation in a local scope that ends before the next test starts.
 */
#include "app/translation.h"
#include "library/categories.h"
#include "views/categorylabels.h"
#include "views/tilelook.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

// One character from U+3400 to U+9FFF anywhere in the text is enough, so a half-translated label
// counts too. Kana and Chinese punctuation lie below that range and are not noticed.
bool hasHan(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    return han.match(text).hasMatch();
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void languageFromEnvironment_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<InterfaceLanguage>("expected");

        using L = InterfaceLanguage;
        QTest::newRow("nothing set") << QStringList{} << L::English;
        QTest::newRow("C locale") << QStringList{"LANG=C.UTF-8"} << L::English;
        QTest::newRow("simplified Chinese") << QStringList{"LANG=zh_CN.UTF-8"} << L::Chinese;
        QTest::newRow("traditional Chinese") << QStringList{"LANG=zh_TW.UTF-8"} << L::Chinese;
        QTest::newRow("bare zh") << QStringList{"LANG=zh"} << L::Chinese;
        QTest::newRow("English") << QStringList{"LANG=en_US.UTF-8"} << L::English;
        QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << L::English;
        // The first entry, en_GB, decides, although LANG and the second entry both ask for
        // Chinese.
        QTest::newRow("LANGUAGE wins over LANG")
            << QStringList{"LANG=zh_CN.UTF-8", "LANGUAGE=en_GB:zh_CN"} << L::English;
        QTest::newRow("first of LANGUAGE decides")
            << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=zh_CN:en"} << L::Chinese;
        QTest::newRow("empty LANGUAGE is ignored")
            << QStringList{"LANG=zh_CN.UTF-8", "LANGUAGE="} << L::Chinese;
        QTest::newRow("LC_ALL wins over LANG")
            << QStringList{"LANG=zh_CN.UTF-8", "LC_ALL=en_US.UTF-8"} << L::English;
        QTest::newRow("LC_MESSAGES wins over LANG")
            << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=zh_CN.UTF-8"} << L::Chinese;
        QTest::newRow("LC_ALL wins over LC_MESSAGES")
            << QStringList{"LC_MESSAGES=en_US.UTF-8", "LC_ALL=zh_HK.UTF-8"} << L::Chinese;
    }

    void languageFromEnvironment()
    {
        QFETCH(QStringList, variables);
        QFETCH(InterfaceLanguage, expected);
        // Starts empty rather than as a copy of the system's, so the locale of the machine running
        // the tests cannot change a result.
        QProcessEnvironment environment;
        // Splits at the first equals sign: "LANGUAGE=" becomes the name LANGUAGE with an empty
        // value, so that row tests a variable that is set but empty.
        for (const QString &variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QCOMPARE(interfaceLanguage(environment), expected);
    }

    // English while the translation lives; the written Chinese before and after.
    void englishTranslationComesAndGoes()
    {
        QCOMPARE(categoryLabels(), categoryNames());
        {
            // Needs a name: an unnamed temporary would be gone before the lookups below.
            const InterfaceTranslation translation(InterfaceLanguage::English);
            QCOMPARE(translation.language(), InterfaceLanguage::English);
            QCOMPARE(languageCode(translation.language()), QStringLiteral("en"));
            // A lookup that finds nothing returns its source text, here the Chinese, so a missing
            // entry fails the comparison.
            QCOMPARE(QCoreApplication::translate("Main", "Quedra音效大全"),
                     QStringLiteral("Quedra Sound Effects"));
            QCOMPARE(tilelook::actionCaption(TileAction::Play, 0, false),
                     QStringLiteral("Play"));
        }
        QCOMPARE(QCoreApplication::translate("Main", "Quedra音效大全"),
                 QStringLiteral("Quedra音效大全"));
        QCOMPARE(categoryLabels(), categoryNames());
    }

    // Every sidebar entry has its own English name; the stored names do not change.
    void everyCategoryIsTranslated()
    {
        // Taken before the translation exists, to compare with at the end.
        const QStringList stored = categoryNames();
        const InterfaceTranslation translation(InterfaceLanguage::English);
        const QStringList labels = categoryLabels();
        // A fixed count: adding or removing a category means changing it here.
        QCOMPARE(labels.size(), 17);
        for (const QString &label : labels)
            QVERIFY2(!label.isEmpty() && !hasHan(label), qPrintable(label));
        // The set drops duplicates: two categories sharing a name would leave 16 against 17.
        QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
        QCOMPARE(labels.constFirst(), QStringLiteral("Favourites"));
        QCOMPARE(categoryNames(), stored);
    }

    void chineseNeedsNoTranslation()
    {
        const InterfaceTranslation translation(InterfaceLanguage::Chinese);
        QCOMPARE(languageCode(translation.language()), QStringLiteral("zh"));
        QCOMPARE(categoryLabels(), categoryNames());
        QCOMPARE(tilelook::actionCaption(TileAction::Play, 0, false), QStringLiteral("播放"));
    }
};

QTEST_GUILESS_MAIN(TestTranslation)

#include "tst_translation.moc"
