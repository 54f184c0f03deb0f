// Search: which titles a query finds, in library order, by their characters
// and by pinyin, and how the results follow the library.
#include "libraryfixture.h"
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

QStringList idsOf(const MusicSearchModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.musicIdAt(row));
    return ids;
}

} // namespace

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
        QTest::newRow("one character") << "声" << QStringList{"BELL", "CLAP", "LONG"};
        QTest::newRow("case") << "big LAUGH" << QStringList{"BIG"};
        QTest::newRow("latin in a chinese title") << "ok" << QStringList{"OK"};
        QTest::newRow("full pinyin") << "hahadaxiao" << QStringList{"LAUGH"};
        QTest::newRow("full pinyin, capitals") << "HaHaDaXiao" << QStringList{"LAUGH"};
        QTest::newRow("initials") << "hhdx" << QStringList{"LAUGH"};
        QTest::newRow("initials inside a title") << "dx" << QStringList{"LAUGH", "BIG"};
        QTest::newRow("last syllable typed partly") << "hahadaxi" << QStringList{"LAUGH"};
        QTest::newRow("syllables and initials") << "hahadx" << QStringList{"LAUGH"};
        QTest::newRow("spaces between syllables") << " ha ha da " << QStringList{"LAUGH"};
        QTest::newRow("mixed: characters then initials") << "哈哈dx" << QStringList{"LAUGH"};
        QTest::newRow("mixed: pinyin then a character") << "hh大" << QStringList{"LAUGH"};
        QTest::newRow("mixed: latin word then pinyin") << "okshoushi" << QStringList{"OK"};
        QTest::newRow("mixed: latin word then initials") << "okss" << QStringList{"OK"};
        QTest::newRow("mixed: across a space") << "laugh大x" << QStringList{"BIG"};
        QTest::newRow("end of a long title") << "ws" << QStringList{"LONG"};
        QTest::newRow("no match") << "zzz" << QStringList{};
        QTest::newRow("initials must be adjacent") << "hx" << QStringList{};
        QTest::newRow("inner letters are not initials") << "aa" << QStringList{};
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
        model.setText(QStringLiteral("hhd"));
        QCOMPARE(idsOf(model), QStringList());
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
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(model), QStringList{"BELL"}, 20000);
        QVERIFY(index.keyOf(QStringLiteral("欢呼")));

        Music added = bell;
        added.id = QStringLiteral("CHEER");
        added.title = QStringLiteral("欢呼声");
        QVERIFY(store.addMusic(added));
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(model), QStringList({"BELL", "CHEER"}), 20000);

        QVERIFY(store.deleteMusic(*store.musicById(QStringLiteral("BELL"))));
        QCOMPARE(idsOf(model), QStringList{"CHEER"});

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
