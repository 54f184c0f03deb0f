// Search: which titles a query finds, in library order, by their characters
// and by pinyin, and how the results follow the library.
#include "libraryfixture.h"
#include "app/translation.h"
#include "views/musicsearchmodel.h"
#include "views/searchindex.h"
#include "views/searchkey.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <string>

using fixture::Library;

namespace {

// A title of more than 4 KB that ends in 尾声.
const std::string &longTitle()
{
    // Built once and kept for the whole run, so the c_str() pointer handed to Library stays valid.
    // 2100 characters of three bytes in UTF-8 make 6300 bytes, and the ending adds 6.
    static const std::string title = [] {
        std::string text;
        for (int i = 0; i < 2100; ++i)
            text += "很";
        return text + "尾声";
    }();
    return title;
}

// Library order is by type, then position.
Library makeLibrary()
{
    return Library{
        {1, "LAUGH", 1, "哈哈大笑", "A", 0, 0},    {1, "BELL", 2, "钟声", "", 1, 0},
        {2, "CLAP", 3, "掌声雷动", "", 0, 0},      {3, "OK", 4, "OK手势", "", 0, 1},
        {4, "BIG", 5, "Big Laugh 大笑", "", 0, 1}, {16, "LONG", 6, longTitle().c_str(), "", 0, 1},
    };
}

// Built-in sounds under their seed ids (one renamed by the user) and sounds
// of the user's own, in the categories the English queries name.
#define LAUGH_ID "E305CF12-06F6-5E49-B195-AE757F20B09A"  // 哈哈大笑, Big laugh
#define CHURCH_ID "E7DF689E-E01F-5377-BC88-E889E15D97B2" // 教堂钟声, Church bell
#define CLOCK_ID "ABF19B2C-74F6-537F-A94A-F57296C0190B"  // 闹钟, Alarm clock
#define SCREAM_ID "3CCB6C13-AE52-55A9-B8BD-9527D1EFDFE4" // 惊声尖叫, Scream
Library makeBuiltInLibrary()
{
    // CHURCH_ID is the renamed one: its title here is 我的钟. MINE and SCARY share a category with a
    // built-in sound but have no English title, so an English query can find them through the
    // category alone.
    return Library{
        {1, LAUGH_ID, 1, "哈哈大笑", "A", 0, 0}, {1, "MINE", 2, "我的笑", "", 0, 1},
        {10, CHURCH_ID, 3, "我的钟", "", 0, 0},  {12, CLOCK_ID, 4, "闹钟", "", 0, 0},
        {13, "SCARY", 5, "怪叫", "", 0, 1},      {13, SCREAM_ID, 6, "惊声尖叫", "", 0, 0},
    };
}

QStringList idsOf(const MusicSearchModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.musicIdAt(row));
    return ids;
}

} // namespace

// Tests that need pinyin or category names build a SearchIndex on the store and give it to the
// model with setSearchIndex(); the others leave it out and search without keys. The library is
// declared before the index and the index before the model, so the model is destroyed first and
// the library after both.
class TestMusicSearchModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        console::setSink([](const QString &) {});
    }
    void cleanupTestCase() { console::setSink({}); }

    void findsByCharactersAndPinyin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("substring") << "大笑" << QStringList{"LAUGH", "BIG"};
        // LONG matches at its very last character, behind 2101 others.
        QTest::newRow("one character") << "声" << QStringList{"BELL", "CLAP", "LONG"};
        QTest::newRow("case") << "big LAUGH" << QStringList{"BIG"};
        QTest::newRow("latin in a chinese title") << "ok" << QStringList{"OK"};
        QTest::newRow("full pinyin") << "hahadaxiao" << QStringList{"LAUGH"};
        QTest::newRow("full pinyin, capitals") << "HaHaDaXiao" << QStringList{"LAUGH"};
        QTest::newRow("initials") << "hhdx" << QStringList{"LAUGH"};
        // A match by initials may start at a later syllable: d and x are the third and fourth of
        // 哈哈大笑, and follow the Latin words in BIG.
        QTest::newRow("initials inside a title") << "dx" << QStringList{"LAUGH", "BIG"};
        // ha, ha and da are whole and xi is the beginning of xiao; the last syllable may be cut
        // short.
        QTest::newRow("last syllable typed partly") << "hahadaxi" << QStringList{"LAUGH"};
        QTest::newRow("syllables and initials") << "hahadx" << QStringList{"LAUGH"};
        QTest::newRow("spaces between syllables") << " ha ha da " << QStringList{"LAUGH"};
        QTest::newRow("mixed: characters then initials") << "哈哈dx" << QStringList{"LAUGH"};
        QTest::newRow("mixed: pinyin then a character") << "hh大" << QStringList{"LAUGH"};
        QTest::newRow("mixed: latin word then pinyin") << "okshoushi" << QStringList{"OK"};
        QTest::newRow("mixed: latin word then initials") << "okss" << QStringList{"OK"};
        // The title has a space between Laugh and 大笑 that the query lacks; x is then the initial
        // of xiao.
        QTest::newRow("mixed: across a space") << "laugh大x" << QStringList{"BIG"};
        // w and s are the initials of 尾声 (wei sheng), so the search has to reach the very end of
        // the title to find them.
        QTest::newRow("end of a long title") << "ws" << QStringList{"LONG"};
        QTest::newRow("no match") << "zzz" << QStringList{};
        // In 哈哈大笑 the initials run h, h, d, x; the d between h and x rules the match out.
        QTest::newRow("initials must be adjacent") << "hx" << QStringList{};
        // ha ha has two letters a, but a syllable can be entered only at its start.
        QTest::newRow("inner letters are not initials") << "aa" << QStringList{};
        // LONG offers a run of 2100 initials h (hen), fewer than the 4096 asked for, so even the
        // best candidate runs out without a match.
        QTest::newRow("4 KB of latin text") << QString(4096, QLatin1Char('h')) << QStringList{};
        QTest::newRow("4 KB of chinese text")
            << QString::fromUtf8("哈哈大笑").repeated(1024) << QStringList{};
        QTest::newRow("4 KB matching the long title")
            << QString::fromStdString(longTitle()).right(2048) << QStringList{"LONG"};
        QTest::newRow("only white space") << " \t " << QStringList{};
    }
    void findsByCharactersAndPinyin()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        Library library = makeLibrary();
        SearchIndex index(library.store());
        // prepare() starts the keys and waitForKeys() blocks until they are made. Without the
        // wait, the pinyin rows could still be empty at the moment idsOf() looks.
        index.prepare();
        index.waitForKeys();
        QVERIFY(index.isComplete());
        MusicSearchModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&library.store());
        model.setSearchIndex(&index);
        model.setText(text);
        QCOMPARE(idsOf(model), ids);
        QCOMPARE(model.count(), ids.size());
        QCOMPARE(model.isActive(), !text.trimmed().isEmpty());
    }

    // English finds the built-in sounds by their English names, in either
    // language; a category is found by the beginning of its name as the
    // sidebar shows it; a built-in sound the user renamed keeps only the
    // user's title.
    void findsByNamesAndCategories_data()
    {
        QTest::addColumn<InterfaceLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        using L = InterfaceLanguage;

        // LAUGH_ID has the English title Big laugh, while MINE comes only through category 1,
        // whose English name begins with the word.
        QTest::newRow("laugh: its category and an English title")
            << L::English << "laugh" << QStringList{LAUGH_ID, "MINE"};
        QTest::newRow("horror: the Horror category")
            << L::English << "Horror" << QStringList{"SCARY", SCREAM_ID};
        QTest::newRow("a category name's beginning")
            << L::English << "ala" << QStringList{CLOCK_ID};
        // A category matches from the beginning of its name only, whereas a title also matches
        // inside, as clock does in Alarm clock below.
        QTest::newRow("a category's word inside its name, not its letters")
            << L::English << "orror" << QStringList{};
        QTest::newRow("a category: the renamed sound is still in it")
            << L::English << "bells" << QStringList{CHURCH_ID};
        QTest::newRow("an English title's inner word")
            << L::English << "clock" << QStringList{CLOCK_ID};
        // church stands in the seed title Church bell, which the user's 我的钟 has replaced, so
        // nothing is left to match.
        QTest::newRow("a renamed built-in sound keeps the user's title only")
            << L::English << "church" << QStringList{};
        QTest::newRow("the stored title still finds it")
            << L::English << "我的钟" << QStringList{CHURCH_ID};
        QTest::newRow("pinyin still finds it") << L::English << "hhdx" << QStringList{LAUGH_ID};
        QTest::newRow("no match") << L::English << "xylophone" << QStringList{};
        // MINE is missing here, unlike in the English row: its category now goes by its Chinese
        // name.
        QTest::newRow("Chinese: English titles are found too")
            << L::Chinese << "laugh" << QStringList{LAUGH_ID};
        QTest::newRow("Chinese: the categories by their Chinese names")
            << L::Chinese << "恐怖" << QStringList{"SCARY", SCREAM_ID};
        QTest::newRow("Chinese: not by the English ones") << L::Chinese << "horror" << QStringList{};
        // Since a category matches from its beginning, this common ending can't bring up the whole
        // library.
        QTest::newRow("Chinese: every name ends in 音效, which finds nothing")
            << L::Chinese << "音效" << QStringList{};
    }
    void findsByNamesAndCategories()
    {
        QFETCH(InterfaceLanguage, language);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        // Created before the library and the model, so the language is in place when titles and
        // category names are first read, and stays until both are gone.
        const InterfaceTranslation translation(language);
        QCOMPARE(translation.language(), language);
        Library library = makeBuiltInLibrary();
        SearchIndex index(library.store());
        index.prepare();
        index.waitForKeys();
        MusicSearchModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&library.store());
        model.setSearchIndex(&index);
        model.setText(text);
        QCOMPARE(idsOf(model), ids);
    }

    // Results show the built-in sounds' titles in the reader's language.
    void resultsShowTheTitlesAsTheReaderReadsThem()
    {
        const InterfaceTranslation translation(InterfaceLanguage::English);
        Library library = makeBuiltInLibrary();
        MusicSearchModel model;
        model.setStore(&library.store());
        const auto titles = [&model](const QString &text) {
            model.setText(text);
            QStringList titles;
            for (int row = 0; row < model.rowCount(); ++row)
                titles.append(model.index(row, 0).data(Store::TitleRole).toString());
            return titles;
        };
        // No index is set, so these matches don't come from pinyin. All three stored titles are
        // Chinese; the letter a is found in the English ones, and those are what TitleRole
        // returns.
        QCOMPARE(titles(QStringLiteral("a")), QStringList({"Big laugh", "Alarm clock", "Scream"}));
        // The user's own titles, a renamed built-in sound's included.
        QCOMPARE(titles(QStringLiteral("我的")), QStringList({"我的笑", "我的钟"}));
    }

    // A search before the keys are made finds titles by their characters,
    // starts the keys, and finds by pinyin once they are there.
    void pinyinMatchesArriveWithTheKeys()
    {
        Library library = makeLibrary();
        SearchIndex index(library.store());
        MusicSearchModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&library.store());
        model.setSearchIndex(&index);
        QVERIFY(!index.isComplete()); // nothing made before it is asked for

        QSignalSpy count(&model, &MusicSearchModel::countChanged);
        // hhd can match by initials only, and no keys exist yet, so the first result is empty and
        // the search itself sets the keys going.
        model.setText(QStringLiteral("hhd"));
        QCOMPARE(idsOf(model), QStringList());
        // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it waits, up to 20 seconds, which
        // lets the finished keys reach the model. The text isn't set again: the model has to renew
        // its results by itself.
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(model), QStringList{"LAUGH"}, 20000);
        QVERIFY(index.isComplete());
        QVERIFY(count.size() >= 2);

        model.setText(QStringLiteral("大笑"));
        QCOMPARE(idsOf(model), QStringList({"LAUGH", "BIG"}));
    }

    // The results follow the library: a changed title gets its key made and
    // matches by it; an added sound is found; a deleted one goes.
    void followsTheLibrary()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        SearchIndex index(store);
        index.prepare();
        index.waitForKeys();
        MusicSearchModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        model.setSearchIndex(&index);
        model.setText(QStringLiteral("huanhu"));
        QCOMPARE(idsOf(model), QStringList());

        Music bell = *store.musicById(QStringLiteral("BELL"));
        bell.title = QStringLiteral("欢呼");
        QVERIFY(store.updateMusic(bell));
        // The new title has no key yet, so the match comes late and needs the waiting compare.
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(model), QStringList{"BELL"}, 20000);
        QVERIFY(index.keyOf(QStringLiteral("欢呼")));

        Music added = bell;
        added.id = QStringLiteral("CHEER");
        added.title = QStringLiteral("欢呼声");
        QVERIFY(store.addMusic(added));
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(model), QStringList({"BELL", "CHEER"}), 20000);

        // Taking a record away needs no key, so the result must be right at once.
        QVERIFY(store.deleteMusic(*store.musicById(QStringLiteral("BELL"))));
        QCOMPARE(idsOf(model), QStringList{"CHEER"});

        // A full reload must give the same result: the changes are in the table, not just in the
        // list.
        store.loadMusics();
        QCOMPARE(idsOf(model), QStringList{"CHEER"});
    }

    // The field's text is kept as typed; the same query typed differently
    // does not run the search again.
    void textAndQuery()
    {
        Library library = makeLibrary();
        MusicSearchModel model;
        model.setStore(&library.store());
        QSignalSpy text(&model, &MusicSearchModel::textChanged);
        QSignalSpy active(&model, &MusicSearchModel::activeChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QVERIFY(!model.isActive());
        QCOMPARE(model.rowCount(), 0); // nothing typed: no results

        model.setText(QStringLiteral("Big"));
        // Case and outer white space don't count for the query, so Big and big with a trailing
        // space are one: two textChanged, one reset, one activeChanged.
        model.setText(QStringLiteral("big "));
        QCOMPARE(model.text(), QStringLiteral("big "));
        QCOMPARE(text.size(), 2);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(active.size(), 1);
        QCOMPARE(idsOf(model), QStringList{"BIG"});

        model.setText(QString());
        QVERIFY(!model.isActive());
        QCOMPARE(active.size(), 2);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.musicIdAt(0), QString());
    }
};

QTEST_MAIN(TestMusicSearchModel)
#include "tst_musicsearchmodel.moc"
