/*
 * Checks which language the interface takes from the environment and that its texts follow it. The
 * Chinese texts in the source double as the translation keys, so Chinese needs no catalogue while
 * other locales get the English one. An InterfaceTranslation object puts a language in force for
 * as long as it lives; readText and the label functions look their text up at the moment of the
 * call, so a test creates the object first and reads afterwards. The seed library's SQL is parsed
 * as well, to hold the table of built-in titles against it.
 */
#include "app/translation.h"
#include "command/commandline.h"
#include "library/builtintitles.h"
#include "library/categories.h"
#include "views/categorylabels.h"
#include "views/tilelook.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// True if any one character lies in U+3400 to U+9FFF, so a half-translated text is caught too.
// Full-width punctuation lies outside the range: "：" (U+FF1A) alone does not count.
bool hasHan(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    return han.match(text).hasMatch();
}

// Starts from an empty environment, not the process's own, so an LC_ALL or LANGUAGE set on the
// machine running the tests cannot override the LANG given here.
QProcessEnvironment localeEnvironment(const QString &locale)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), locale);
    return environment;
}

// 哈哈大笑 as the seed library has it.
const QString laughId = QStringLiteral("E305CF12-06F6-5E49-B195-AE757F20B09A");

// The fields the title lookup is tested with. A user of 0 goes with the built-in sounds, as in the
// seed rows; readText passes 1 for a sound the user added.
Music sound(const QString &id, const QString &title, qint64 user)
{
    Music music;
    music.id = id;
    music.title = title;
    music.user = user;
    return music;
}

// What a reader reads, by name.
QString readText(const QString &what)
{
    // The names compared here must match the first column of the two tables in
    // everyTextFollowsTheLocale_data. A name missing here falls through to the last line, whose
    // text equals no expected value, so the row fails and shows the name.
    if (what == QLatin1String("window title"))
        return QCoreApplication::translate("Main", "Quedra音效大全");
    // A position in the sidebar's order, which the expected "Horror" and "恐怖音效" depend on: moving
    // categories means changing this index.
    if (what == QLatin1String("sidebar"))
        return categoryLabels().at(13);
    if (what == QLatin1String("built-in tile"))
        return builtintitles::shownTitle(sound(laughId, QStringLiteral("哈哈大笑"), 0));
    // Same id as the built-in tile but another title: an id match alone must not bring in the
    // translated name, or a user's renaming would be lost.
    if (what == QLatin1String("renamed built-in tile"))
        return builtintitles::shownTitle(sound(laughId, QStringLiteral("大笑三声"), 0));
    if (what == QLatin1String("user's tile"))
        return builtintitles::shownTitle(sound(QStringLiteral("U1"), QStringLiteral("哈哈大笑"), 1));
    // Only the text up to the first space. English "Usage: ..." gives "Usage:", while the Chinese
    // has no space after its full-width colon, so the program's name stays attached:
    // "用法：vornelle".
    if (what == QLatin1String("--help"))
        return commandline::helpText().section(u' ', 0, 0);
    if (what == QLatin1String("virtual microphone"))
        return QCoreApplication::translate("BoardOwner", "Vornelle 麦克风");
    if (what == QLatin1String("board's playback device"))
        return QCoreApplication::translate("BoardOwner", "Vornelle 音效");
    return QStringLiteral("(nothing called %1)").arg(what);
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
        QProcessEnvironment environment;
        // Splits at the first equals sign: "LANG=zh_CN.UTF-8" becomes LANG and zh_CN.UTF-8.
        // "LANGUAGE=" inserts the variable with an empty value, which is a different case from not
        // setting it.
        for (const QString &variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QCOMPARE(interfaceLanguage(environment), expected);
    }

    void cataloguesOfALocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("catalogues");
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << QStringList{};
        QTest::newRow("Taiwanese") << "zh_TW" << QStringList{};
        QTest::newRow("English") << "en_US.UTF-8" << QStringList{"en"};
        QTest::newRow("C") << "C.UTF-8" << QStringList{"en"};
        QTest::newRow("nothing") << "" << QStringList{"en"};
        // No German catalogue is built in (yet): English stands in.
        QTest::newRow("German") << "de_DE.UTF-8@euro" << QStringList{"en"};
    }
    void cataloguesOfALocale()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, catalogues);
        QCOMPARE(interfacelanguage::catalogues(locale), catalogues);
    }

    // What a reader reads, in each locale: the window's texts, the built-in
    // sounds' titles, the command's help and the board's devices follow the
    // language; what the user wrote never changes.
    void everyTextFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        const QList<std::pair<QString, QString>> english{
            {"window title", "Vornelle — Sound Effects"},
            {"sidebar", "Horror"},
            {"built-in tile", "Big laugh"},
            {"renamed built-in tile", "大笑三声"},
            {"user's tile", "哈哈大笑"},
            {"--help", "Usage:"},
            {"virtual microphone", "Vornelle Microphone"},
            {"board's playback device", "Vornelle Effects"},
        };
        const QList<std::pair<QString, QString>> chinese{
            {"window title", "Quedra音效大全"},
            {"sidebar", "恐怖音效"},
            {"built-in tile", "哈哈大笑"},
            {"renamed built-in tile", "大笑三声"},
            {"user's tile", "哈哈大笑"},
            {"--help", "用法：vornelle"},
            {"virtual microphone", "Vornelle 麦克风"},
            {"board's playback device", "Vornelle 音效"},
        };
        // Four locales by eight texts make 32 rows. Only zh_CN takes the Chinese table; C and
        // German expect the same as en_US.
        for (const QString locale : {"en_US.UTF-8", "zh_CN.UTF-8", "C.UTF-8", "de_DE.UTF-8"}) {
            for (const auto &[what, expected] : locale.startsWith(u"zh") ? chinese : english)
                QTest::addRow("%s, %s", qPrintable(locale), qPrintable(what))
                    << locale << what << expected;
        }
    }
    void everyTextFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        // Has to be a named variable: a temporary would be gone at the end of this statement, and
        // readText would then read the untranslated Chinese.
        const InterfaceTranslation translation(localeEnvironment(locale));
        QCOMPARE(readText(what), expected);
    }

    // Every built-in sound of the seed library has an English name of its
    // own, and the seed's titles are the ones the catalogue translates.
    void everyBuiltInSoundHasAnEnglishName()
    {
        QFile seed(qEnvironmentVariable("VORNELLE_TEST_DATA")
                   + QStringLiteral("/../../resources/library.sql"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        // Captures the id, the title and the last number of an insert row. The greedy middle part
        // runs to the end and backs up, so the third capture is the row's final column whatever
        // lies between.
        static const QRegularExpression row(
            QStringLiteral("values \\(\\d+, '([^']+)', \\d+, '([^']*)', .*, (\\d+)\\);$"));
        QStringList seedIds;
        for (const QString &line : QString::fromUtf8(seed.readAll()).split(u'\n')) {
            const QRegularExpressionMatch match = row.match(line);
            // A last column other than 0 marks a row that is not a built-in sound, so it is left
            // out of the comparison.
            if (!match.hasMatch() || match.captured(3) != QLatin1String("0"))
                continue;
            seedIds.append(match.captured(1));
            QCOMPARE(builtintitles::seedTitle(match.captured(1)), match.captured(2));
        }
        // Without this count, a change in the SQL's layout that stopped the pattern matching would
        // leave the loops with nothing to check. The next comparison also fixes the order, not
        // just the set of ids.
        QCOMPARE(seedIds.size(), 80);
        QCOMPARE(builtintitles::ids(), seedIds);

        // Equal names collapse in the set: two sounds sharing one would leave 79 names for 80 ids.
        QSet<QString> names;
        for (const QString &id : seedIds) {
            const QString name = builtintitles::englishTitle(id);
            QVERIFY2(!name.isEmpty() && !hasHan(name), qPrintable(id + QLatin1String(": ") + name));
            names.insert(name);
        }
        QCOMPARE(names.size(), seedIds.size());
    }

    // English while the translation lives; the written Chinese before and after.
    void englishTranslationComesAndGoes()
    {
        // Relies on no translation being left installed by an earlier test.
        QCOMPARE(categoryLabels(), categoryNames());
        {
            const InterfaceTranslation translation(InterfaceLanguage::English);
            QCOMPARE(translation.language(), InterfaceLanguage::English);
            QCOMPARE(languageCode(translation.language()), QStringLiteral("en"));
            QCOMPARE(QCoreApplication::translate("Main", "Quedra音效大全"),
                     QStringLiteral("Vornelle — Sound Effects"));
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
        // Read before the translation exists, so that the last comparison would notice stored
        // names changing with the language.
        const QStringList stored = categoryNames();
        const InterfaceTranslation translation(InterfaceLanguage::English);
        const QStringList labels = categoryLabels();
        QCOMPARE(labels.size(), 17);
        for (const QString &label : labels)
            QVERIFY2(!label.isEmpty() && !hasHan(label), qPrintable(label));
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
