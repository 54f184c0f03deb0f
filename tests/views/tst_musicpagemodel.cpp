/*
 * Checks which rows a MusicPageModel shows for a type index, and what it announces when the
 * library, the playing marks or the file problems change. Index 0 stands for the favourites, 1 to
 * 16 for the categories. Every test builds its own library, hands its store to a model and then
 * mostly compares ids by row, so order counts as much as membership. Changes to the library go in
 * through the Store itself, and some of them reach the page only after showWrittenChanges().
 */
#include "libraryfixture.h"
#include "board/backgroundqueue.h"
#include "board/playingmarks.h"
#include "board/soundhealth.h"
#include "views/musicpagemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using fixture::Library;

namespace {

// Rows announced together: the first and the last of each change.
using Runs = QList<QPair<int, int>>;

// Library order is by type, then position.
Library makeLibrary()
{
    // The last number but one is the favourite value, which is 0, 1 or 2 here. Types 0 and 17 lie
    // just outside the categories 1 to 16, with one favourite and one other record each.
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
        // A has favourite 1 and B has 0: on a category page the value doesn't matter.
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
        // The tester is attached before the store is set, so it checks the model's signals and
        // indexes through the load and the page switch as well.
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
        // Starts at 1 because page 0 does show two of these records, T0FAV and T17FAV.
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
        // Three calls but two changes: 0 to 1, 1 to 0, and then 0 again, which must stay silent.
        // The row count goes from 4 to 2 and back to 4, so countChanged comes twice too.
        QCOMPARE(typeSpy.count(), 2);
        QCOMPARE(countSpy.count(), 2);
    }

    // No type index is set here: a new model starts on page 0, the favourites.
    void favouriteChangeInTheListUpdatesTheFavouritesPage()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        MusicPageModel model;
        QAbstractItemModelTester tester(&model);
        model.setStore(&store);

        // B goes from 0 to 1 in the table only; showWrittenChanges() then brings it to the list. B
        // must land between A and D, its place in library order, not at the end.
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
        // This model keeps its starting page, so one store change is watched from a category page
        // and from the favourites at once.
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
        // The new record is expected among the favourites too, as the last row: behind T17FAV,
        // although its type 16 is lower than 17.
        QCOMPARE(favourites.rowOfId(QStringLiteral("NEW")), favourites.rowCount() - 1);

        // Adding and deleting show at once, without the showWrittenChanges() that a favourite or a
        // swap needs.
        QVERIFY(store.deleteMusic(*store.musicById(QStringLiteral("NEW"))));
        QCOMPARE(idsOf(category), (QStringList{"P"}));
        QCOMPARE(favourites.rowOfId(QStringLiteral("NEW")), -1);
    }

    void playingMarksReachOnlyTheRowsThatChange()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        PlayingMarks marks;
        MusicPageModel model;
        model.setStore(&store);
        model.setMarks(&marks, nullptr);
        // Page 2 holds C in row 0 and D in row 1; the checks by row number below rely on it.
        model.setTypeIndex(2);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        marks.set({QStringLiteral("D")});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), model.rowOfId(QStringLiteral("D")));
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{Store::IsPlayingRole});
        QVERIFY(model.index(1, 0).data(Store::IsPlayingRole).toBool());
        QVERIFY(!model.index(0, 0).data(Store::IsPlayingRole).toBool());

        // A record of another page moves nothing here; the mark leaving D does.
        changed.clear();
        // set() replaces the whole set of marks: D is no longer in it, so row 1 is announced once
        // more.
        marks.set({QStringLiteral("A")});
        QCOMPARE(changed.count(), 1);
        QVERIFY(!model.index(1, 0).data(Store::IsPlayingRole).toBool());
        changed.clear();
        marks.set({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(changed.count(), 0);
        // The store itself knows nothing of it.
        QVERIFY(!store.index(store.rowOfId(QStringLiteral("A"))).data(Store::IsPlayingRole).toBool());
    }

    void fileProblemsAnnounceOnlyTheRowsOfThoseFiles_data()
    {
        QTest::addColumn<QStringList>("srcs"); // the page's rows, in order
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<Runs>("changes"); // first and last row of each

        const QStringList srcs = {"a.ogg", "b.ogg", "a.ogg", "a.ogg", "c.ogg", "a.ogg"};
        // a.ogg fills rows 0, 2, 3 and 5. Neighbouring rows share one change, so 2 and 3 go out
        // together: 0-0, 2-3, 5-5.
        QTest::newRow("one file, three runs")
            << srcs << QStringList{"a.ogg"} << Runs{{0, 0}, {2, 3}, {5, 5}};
        // b.ogg in row 1 closes the gap between 0 and 2, which leaves 0-3 and 5-5; row 4 is c.ogg.
        QTest::newRow("two files join up")
            << srcs << QStringList{"a.ogg", "b.ogg"} << Runs{{0, 3}, {5, 5}};
        QTest::newRow("every file: one change")
            << srcs << QStringList{"a.ogg", "b.ogg", "c.ogg"} << Runs{{0, 5}};
        QTest::newRow("a file no record names") << srcs << QStringList{"z.ogg"} << Runs{};
    }

    void fileProblemsAnnounceOnlyTheRowsOfThoseFiles()
    {
        QFETCH(QStringList, srcs);
        QFETCH(QStringList, marked);
        QFETCH(Runs, changes);

        QString inserts;
        // Each %1 in the statement takes the row number and %2 the file name. All records have
        // type 1 and the row as position, so row i of page 1 carries srcs.at(i).
        for (int row = 0; row < srcs.size(); ++row)
            inserts += QStringLiteral("insert into tb_music values (1,'R%1',%1,'第%1个','','%2',"
                                      "'#111111','#EEEEEE',0,1);")
                           .arg(row)
                           .arg(srcs.at(row));
        Library library(inserts);
        Store &store = library.store();
        BackgroundQueue queue(BackgroundQueue::Priority::Idle);
        SoundHealth health(store, queue, [](const QString &src) { return src; });
        MusicPageModel model;
        model.setStore(&store);
        model.setMarks(nullptr, &health);
        model.setTypeIndex(1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<QPair<QString, QString>> problems;
        for (const QString &src : marked)
            problems.append({src, QStringLiteral("missing")});
        // All problems go in with one call; the expected runs can span files, as 0-3 does, and
        // depend on that.
        health.setFileProblems(problems);

        QCOMPARE(changed.size(), changes.size());
        for (int i = 0; i < changes.size(); ++i) {
            QCOMPARE(changed.at(i).at(0).toModelIndex().row(), changes.at(i).first);
            QCOMPARE(changed.at(i).at(1).toModelIndex().row(), changes.at(i).second);
            QCOMPARE(changed.at(i).at(2).value<QList<int>>(), QList<int>{Store::FileProblemRole});
        }
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.index(row, 0).data(Store::FileProblemRole).toString(),
                     marked.contains(srcs.at(row)) ? QStringLiteral("missing") : QString());

        // Said again: nothing changes, nothing is announced; a play that
        // starts clears its file's problem.
        health.setFileProblems(problems);
        // The spy isn't cleared, so an unchanged total means the second call announced nothing.
        QCOMPARE(changed.size(), changes.size());
        for (const QString &src : marked)
            health.playStarted(src);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.index(row, 0).data(Store::FileProblemRole).toString(), QString());
    }

    void lookupsOutsideThePage()
    {
        Library library = makeLibrary();
        MusicPageModel model;
        QCOMPARE(model.rowOfId(QStringLiteral("A")), -1); // no store yet
        model.setStore(&library.store());
        model.setTypeIndex(1);
        QCOMPARE(model.rowOfId(QStringLiteral("B")), 1);
        // C is in the store but on page 2: the lookup answers for the page, not for the library.
        QCOMPARE(model.rowOfId(QStringLiteral("C")), -1);
        QCOMPARE(model.rowOfId(QStringLiteral("missing")), -1);
        // Page 1 has rows 0 and 1, so row 5 is past the end and gives an empty id.
        QCOMPARE(model.musicIdAt(5), QString());
    }
};

QTEST_GUILESS_MAIN(TestMusicPageModel)
#include "tst_musicpagemodel.moc"
