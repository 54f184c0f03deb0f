#include "libraryfixture.h"
#include "views/musicpagemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using fixture::Library;

namespace {

// Library order is by type, then position.
Library makeLibrary()
{
    return Library{
        {0, "T0FAV", 1, "no category, favourite", "", 1, 1},
        {0, "T0", 2, "no category", "", 0, 1},
        {1, "A", 3, "a", "A", 1, 0},
        {1, "B", 4, "b", "B", 0, 0},
        {2, "C", 5, "c", "C", 2, 0},
        {2, "D", 6, "d", "D", 1, 0},
        {16, "P", 7, "p", "P", 0, 0},
        {17, "T17", 8, "type 17", "", 0, 1},
        {17, "T17FAV", 9, "type 17, favourite", "", 1, 1},
    };
}

QStringList idsOf(const MusicPageModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.musicIdAt(row));
    return ids;
}

} // namespace

class TestMusicPageModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { console::setSink([](const QString &) {}); }
    void cleanupTestCase() { console::setSink({}); }

    void pageRows_data()
    {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<QStringList>("ids");

        // Favourite means exactly 1: D's category-2 sibling C (favourite 2)
        // is left out; records outside the categories still count.
        QTest::newRow("favourites") << 0 << QStringList{"T0FAV", "A", "D", "T17FAV"};
        QTest::newRow("first category") << 1 << QStringList{"A", "B"};
        QTest::newRow("favourite 2 stays on its own page") << 2 << QStringList{"C", "D"};
        QTest::newRow("empty category") << 9 << QStringList{};
        QTest::newRow("last category") << 16 << QStringList{"P"};
    }

    void pageRows()
    {
        QFETCH(int, typeIndex);
        QFETCH(QStringList, ids);
        Library library = makeLibrary();
        MusicPageModel model;
        QAbstractItemModelTester tester(&model);
        model.setStore(&library.store());
        model.setTypeIndex(typeIndex);
        QCOMPARE(idsOf(model), ids);
        QCOMPARE(model.count(), ids.size());
    }

    void recordsOutsideTheCategoriesAreOnNoCategoryPage()
    {
        Library library = makeLibrary();
        MusicPageModel model;
        model.setStore(&library.store());
        for (int typeIndex = 1; typeIndex <= 16; ++typeIndex) {
            model.setTypeIndex(typeIndex);
            const QStringList ids = idsOf(model);
            for (const char *outside : {"T0", "T0FAV", "T17", "T17FAV"})
                QVERIFY2(!ids.contains(QLatin1String(outside)), outside);
        }
    }

    void switchingPageReplacesRows()
    {
        Library library = makeLibrary();
        MusicPageModel model;
        QAbstractItemModelTester tester(&model);
        model.setStore(&library.store());
        QSignalSpy typeSpy(&model, &MusicPageModel::typeIndexChanged);
        QSignalSpy countSpy(&model, &MusicPageModel::countChanged);

        model.setTypeIndex(1);
        QCOMPARE(idsOf(model), (QStringList{"A", "B"}));
        model.setTypeIndex(0);
        QCOMPARE(idsOf(model), (QStringList{"T0FAV", "A", "D", "T17FAV"}));
        model.setTypeIndex(0);
        QCOMPARE(typeSpy.count(), 2);
        QCOMPARE(countSpy.count(), 2);
    }

    void favouriteChangeInTheListUpdatesTheFavouritesPage()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        MusicPageModel model;
        QAbstractItemModelTester tester(&model);
        model.setStore(&store);

        QVERIFY(store.toggleFavoriteInTable(*store.musicById(QStringLiteral("B"))));
        store.showWrittenChanges();
        QCOMPARE(idsOf(model), (QStringList{"T0FAV", "A", "B", "D", "T17FAV"}));
        QVERIFY(store.toggleFavoriteInTable(*store.musicById(QStringLiteral("A"))));
        store.showWrittenChanges();
        QCOMPARE(idsOf(model), (QStringList{"T0FAV", "B", "D", "T17FAV"}));
    }

    void pageFollowsTheStoresOrderAfterAPaste()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        MusicPageModel model;
        QAbstractItemModelTester tester(&model);
        model.setStore(&store);
        model.setTypeIndex(1);

        QCOMPARE(store.swap(QStringLiteral("A"), QStringLiteral("B")), Store::SwapOutcome::Swapped);
        QCOMPARE(idsOf(model), (QStringList{"A", "B"})); // the list waits for the notice
        store.showWrittenChanges();
        QCOMPARE(idsOf(model), (QStringList{"B", "A"}));
    }

    void addedAndDeletedRecordsAppearAndGo()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        MusicPageModel category;
        QAbstractItemModelTester categoryTester(&category);
        category.setStore(&store);
        category.setTypeIndex(16);
        MusicPageModel favourites;
        QAbstractItemModelTester favouritesTester(&favourites);
        favourites.setStore(&store);

        Music added;
        added.id = QStringLiteral("NEW");
        added.type = 16;
        added.title = QStringLiteral("new");
        added.src = QStringLiteral("/tmp/new.ogg");
        QVERIFY(store.addMusic(added));
        QCOMPARE(idsOf(category), (QStringList{"P", "NEW"}));
        QCOMPARE(favourites.rowOfId(QStringLiteral("NEW")), favourites.rowCount() - 1);

        QVERIFY(store.deleteMusic(*store.musicById(QStringLiteral("NEW"))));
        QCOMPARE(idsOf(category), (QStringList{"P"}));
        QCOMPARE(favourites.rowOfId(QStringLiteral("NEW")), -1);
    }

    void playingMarkReachesThePageRow()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        MusicPageModel model;
        model.setStore(&store);
        model.setTypeIndex(2);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        store.markPlaying(*store.musicById(QStringLiteral("D")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), model.rowOfId(QStringLiteral("D")));
        QVERIFY(model.index(1, 0).data(Store::IsPlayingRole).toBool());
    }

    void lookupsOutsideThePage()
    {
        Library library = makeLibrary();
        MusicPageModel model;
        QCOMPARE(model.rowOfId(QStringLiteral("A")), -1); // no store yet
        model.setStore(&library.store());
        model.setTypeIndex(1);
        QCOMPARE(model.rowOfId(QStringLiteral("B")), 1);
        QCOMPARE(model.rowOfId(QStringLiteral("C")), -1);
        QCOMPARE(model.rowOfId(QStringLiteral("missing")), -1);
        QCOMPARE(model.musicIdAt(5), QString());
    }
};

QTEST_GUILESS_MAIN(TestMusicPageModel)
#include "tst_musicpagemodel.moc"
