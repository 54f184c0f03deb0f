/*
 * Drives Store, a list model over the table tb_music, and checks its operations on two sides: the
 * list in memory, and the table as read from the file by its path. Adding, editing and deleting
 * change both sides in one call, while swaps and favourite toggles write the table at once and
 * reach the list only with showWrittenChanges(). Most tests get their library from openStore(),
 * which also attaches a model tester, and cleanup() takes it down again. Refused writes are
 * provoked with SQL triggers or with a second connection that holds an exclusive lock; such a
 * write has to leave the list and the table as they were.
 */
#include "libraryfixture.h"
#include "library/database.h"
#include "library/loudnesstable.h"
#include "library/store.h"

#include <QAbstractItemModelTester>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Builds a record with every field filled. Position, favorite and user are all 1, which gives
// tests a known value to compare with what Store decides for itself: addMusic() replaces the
// position, and updateMusic() leaves all three as stored.
Music makeMusic(const QString &id, qint64 type, const QString &title = QStringLiteral("t"))
{
    Music m;
    m.id = id;
    m.type = type;
    m.index = 1;
    m.title = title;
    m.hotkey = QStringLiteral("Q");
    m.src = QStringLiteral("/home/u/") + id + QStringLiteral(".ogg");
    m.backcolor = QStringLiteral("#FECF0F");
    m.forecolor = QStringLiteral("#000000");
    m.favorite = 1;
    m.user = 1;
    return m;
}

// The ids in list order, so one comparison checks both which records are there and how they are
// sorted.
QStringList ids(const Store &store)
{
    QStringList out;
    for (const Music &m : store.musics())
        out.append(m.id);
    return out;
}

// Three categories, positions deliberately out of order in the table.
const char *threeRows = "insert into tb_music values (3,'C',5,'钟声','C','c.ogg','#111111','#EEEEEE',0,0);"
                        "insert into tb_music values (1,'A',9,'大笑','A','a.ogg','#222222','#DDDDDD',1,0);"
                        "insert into tb_music values (1,'B',2,'掌声','B','b.ogg','#333333','#CCCCCC',0,1);";

// Rows announced together: the first and the last of each change.
using Runs = QList<QPair<int, int>>;

} // namespace

// There is no init(): a test opens the library itself, because the rows differ from test to test,
// and two tests need a file that is already locked or unreadable before any Store sees it.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void loadsInCategoryThenPositionOrder();
    void loadsNullsAsEmpty();
    void loadsInTheOrderSQLiteSorts_data();
    void loadsInTheOrderSQLiteSorts();
    void addAssignsTheNextPosition_data();
    void addAssignsTheNextPosition();
    void addKeepsSpecialTextsIntact_data();
    void addKeepsSpecialTextsIntact();
    void addOfADuplicateIdFails();
    void addManyWritesAllOrNothing_data();
    void addManyWritesAllOrNothing();
    void updateWritesOnlyEditableFields();
    void updateOfAMissingIdFails();
    void updateOfARowNotInTheListWritesTheTable();
    void savingTakesTheHotkeyFromItsOtherHolders_data();
    void savingTakesTheHotkeyFromItsOtherHolders();
    void failedSaveLeavesTheHotkeyWhereItWas_data();
    void failedSaveLeavesTheHotkeyWhereItWas();
    void pasteAcrossCategoriesSwapsPositions();
    void pasteOntoItselfChangesNothing();
    void failedPasteChangesNothing();
    void secondPasteBeforeTheNoticeKeepsPositionsUnique();
    void favouriteIsWrittenAtOnceAndAppliedLater();
    void everyPendingFavouriteIsApplied();
    void deleteRemovesTheRecordById();
    void failedWritesChangeNothing_data();
    void failedWritesChangeNothing();
    void lockedDatabaseRefusesWrites();
    void libraryLockedAtStart_data();
    void libraryLockedAtStart();
    void anUnreadableLibraryIsLeftAsItIs_data();
    void anUnreadableLibraryIsLeftAsItIs();

private:
    // Without an argument the library holds the three rows above; an empty string gives an empty
    // table.
    void openStore(const QString &inserts = QString::fromUtf8(threeRows));

    std::unique_ptr<fixture::Library> m_library;
    QString m_path;
    // This and m_store point into m_library and are valid only as long as it lives.
    Database *m_db = nullptr;
    Store *m_store = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Runs after each data row, also when the row failed. The tester goes first because it watches the
// store, and the library last because it owns what the two plain pointers refer to.
void TestStore::cleanup()
{
    m_tester.reset();
    m_store = nullptr;
    m_db = nullptr;
    m_library.reset();
}

void TestStore::openStore(const QString &inserts)
{
    m_library = std::make_unique<fixture::Library>(inserts);
    m_path = m_library->path();
    m_db = &m_library->db();
    m_store = &m_library->store();
    // The tester listens to the model's signals from here on and checks them against its contents.
    // In QtTest mode an inconsistency fails the running test, so insertions, changes and removals
    // are checked even where a test does not look at them.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_store, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestStore::loadsInCategoryThenPositionOrder()
{
    openStore();
    // Category 1 holds B at 2 and A at 9, and category 3 holds C at 5, though the rows were
    // written as C, A, B.
    QCOMPARE(ids(*m_store), QStringList({"B", "A", "C"}));
    const QModelIndex first = m_store->index(0);
    QCOMPARE(first.data(Store::TitleRole).toString(), QStringLiteral("掌声"));
    QCOMPARE(first.data(Store::PositionRole).toLongLong(), 2);
    QCOMPARE(first.data(Store::UserRole).toLongLong(), 1);
    QCOMPARE(m_store->roleNames().value(Store::MusicIdRole), QByteArray("musicId"));
}

void TestStore::loadsNullsAsEmpty()
{
    // Neither row has an id. The first has no position either, and NULL sorts before 4, so it is
    // the one that first() returns below.
    openStore(QStringLiteral("insert into tb_music (type, src) values (2, 'x.ogg');"
                             "insert into tb_music (type, src, [index]) values (2, 'y.ogg', 4);"));
    QCOMPARE(m_store->count(), 2);
    const Music &m = m_store->musics().first();
    QVERIFY(m.id.isEmpty() && m.title.isEmpty() && m.hotkey.isEmpty());
    QCOMPARE(m.index, 0);
    QCOMPARE(m.favorite, 0);
}

// The library is read in the table's order and sorted in memory: whatever
// the table holds, the list must come out as SQLite orders it by category,
// then position.
void TestStore::loadsInTheOrderSQLiteSorts_data()
{
    QTest::addColumn<QString>("rows");
    // Equal places keep the order of writing, so the sort must be stable: e, then b and d at 7,
    // then a, c and f in category 2.
    QTest::newRow("ties, in the order they were written")
        << "('a',2,5),('b',1,7),('c',2,5),('d',1,7),('e',1,3),('f',2,5)";
    // SQLite puts NULL before every number, so the order is b, d, c, a. Reading NULL as 0 before
    // sorting would tie it with c and give b, c, d, a.
    QTest::newRow("a position left empty") << "('a',1,2),('b',1,NULL),('c',1,0),('d',1,NULL)";
    // Text that is no number sorts after the numbers, so b comes last; converted to 0 it would
    // come first.
    QTest::newRow("a position stored as text") << "('a',1,2),('b',1,'x'),('c',1,'10'),('d',1,1)";
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would be 1 and put a before b; the right order is
    // c, b, a.
    QTest::newRow("a position past 32 bits") << "('a',1,4294967297),('b',1,2),('c',1,-4294967297)";
    // An empty category sorts before the numbered ones, and its records still go by position: d,
    // b, c, a.
    QTest::newRow("a category left empty") << "('a',2,1),('b',NULL,5),('c',1,1),('d',NULL,2)";
    // Category -1 comes before 1, and -7 before -2, giving d, c, a, b.
    QTest::newRow("negative positions") << "('a',1,-2),('b',1,3),('c',1,-7),('d',-1,0)";
    // Mixes three categories with a tie: g, b, h, d, then f, c, then e, a. Here b and h share
    // position 1 and stay in the order written.
    QTest::newRow("several rounds of places")
        << "('a',3,1),('b',1,1),('c',2,1),('d',1,2),('e',3,0),('f',2,0),('g',1,0),('h',1,1)";
    QTest::newRow("written backwards") << "('a',1,7),('b',1,6),('c',1,5),('d',1,4),('e',1,3)";
}

void TestStore::loadsInTheOrderSQLiteSorts()
{
    QFETCH(QString, rows);
    // column1 to column3 are the names SQLite itself gives to the columns of a values list. Each
    // row gets the same src, as only the order matters.
    openStore(QStringLiteral("insert into tb_music (id, type, [index], src) "
                             "select column1, column2, column3, 'x.ogg' from (values %1);")
                  .arg(rows));
    QStringList sqliteOrder;
    // The expected order is asked of SQLite instead of being written out in the data rows, so its
    // own rules for NULL, text and ties decide.
    Statement query = m_db->prepare("select id from tb_music order by type, [index]");
    while (query.step() == SQLITE_ROW)
        sqliteOrder.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query.handle(), 0))));
    // The loop also ends on an error; comparing the sizes first shows a query that stopped early.
    QCOMPARE(sqliteOrder.size(), m_store->count());
    QCOMPARE(ids(*m_store), sqliteOrder);
}

void TestStore::addAssignsTheNextPosition_data()
{
    QTest::addColumn<QString>("inserts");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("storedAsNull");

    // With no row to count from, the position is stored as NULL, as SQL's max() over no rows is
    // NULL, while the list shows 0.
    QTest::newRow("empty table") << QString() << qint64(0) << true;
    // The largest position counts across all categories: 40 belongs to category 9, yet the new
    // record in category 5 gets 41.
    QTest::newRow("largest is 40")
        << QStringLiteral("insert into tb_music (type,id,[index],src) values (9,'x',40,'x');"
                          "insert into tb_music (type,id,[index],src) values (1,'y',3,'y');")
        << qint64(41) << false;
    // The only row has no position. It counts as 0, so the next one is 1 and is stored as a
    // number.
    QTest::newRow("null positions count as 0")
        << QStringLiteral("insert into tb_music (type,id,src) values (1,'x','x');") << qint64(1)
        << false;
}

void TestStore::addAssignsTheNextPosition()
{
    QFETCH(QString, inserts);
    QFETCH(qint64, expected);
    QFETCH(bool, storedAsNull);
    openStore(inserts);
    const int before = m_store->count();
    QSignalSpy inserted(m_store, &QAbstractItemModel::rowsInserted);

    Music m = makeMusic(QStringLiteral("NEW"), 5);
    // Both flags are cleared so that the 1s checked below can only come from addMusic().
    m.favorite = 0;
    m.user = 0;
    QVERIFY(m_store->addMusic(m));

    QCOMPARE(inserted.size(), 1);
    QCOMPARE(m_store->count(), before + 1);
    // A new record goes to the end of the list and is not sorted into its category: in the second
    // row it stands after x, although 5 is less than 9.
    const Music &added = m_store->musics().last();
    QCOMPARE(added.id, QStringLiteral("NEW"));
    QCOMPARE(added.index, expected);
    QCOMPARE(added.favorite, 1);
    QCOMPARE(added.user, 1);
    const QVariant stored = fixture::scalar(m_path, QStringLiteral("select [index] from tb_music where id='NEW'"));
    QCOMPARE(stored.isNull(), storedAsNull);
    if (!storedAsNull)
        QCOMPARE(stored.toLongLong(), expected);
    // Both flags in one query: 1 + 1. A NULL in either would make the sum NULL, which reads as 0.
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select favorite + user from tb_music where id='NEW'")).toLongLong(), 2);
}

void TestStore::addKeepsSpecialTextsIntact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("It's \"loud\"");
    QTest::newRow("sql") << QStringLiteral("x'); drop table tb_music; --");
    QTest::newRow("percent") << QStringLiteral("100% _like_");
    QTest::newRow("emoji and chinese") << QStringLiteral("爆笑 😂👍🏽");
    QTest::newRow("4 KB") << QString(4096, QLatin1Char('w'));
}

void TestStore::addKeepsSpecialTextsIntact()
{
    QFETCH(QString, text);
    openStore();
    // The text is used as id, title, hotkey and part of the path, so it passes through the insert,
    // the update and the search for the id.
    Music m = makeMusic(text, 4, text);
    m.hotkey = text;
    m.src = QStringLiteral("/tmp/") + text;
    QVERIFY(m_store->addMusic(m));
    m.title = text + QStringLiteral("!");
    QVERIFY(m_store->updateMusic(m));

    // A second Store reads the table afresh; asking m_store would only return what it kept in
    // memory.
    Store reloaded(*m_db);
    const std::optional<Music> back = reloaded.musicById(text);
    QVERIFY(back);
    QCOMPARE(back->title, text + QStringLiteral("!"));
    QCOMPARE(back->hotkey, text);
    QCOMPARE(back->src, QStringLiteral("/tmp/") + text);
    // Three rows and the new one, so the text holding a drop statement was stored as text and not
    // run.
    QCOMPARE(reloaded.count(), 4);
}

void TestStore::addOfADuplicateIdFails()
{
    openStore();
    QSignalSpy inserted(m_store, &QAbstractItemModel::rowsInserted);
    QVERIFY(!m_store->addMusic(makeMusic(QStringLiteral("A"), 1)));
    // A row the table refused must not be announced, or views would show a record that is not
    // there.
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(m_store->count(), 3);
}

void TestStore::addManyWritesAllOrNothing_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("written");
    QTest::newRow("three new") << QStringList{"N1", "N2", "N3"} << true;
    // The last one collides with a record already there: the first two must
    // not stay behind.
    QTest::newRow("last collides") << QStringList{"N1", "N2", "A"} << false;
    // Neither id is in the table beforehand, so the collision appears only while the batch is
    // being written, after its first record went in.
    QTest::newRow("twice in the batch") << QStringList{"N1", "N1"} << false;
}

void TestStore::addManyWritesAllOrNothing()
{
    // Inside this function the fetched list hides the helper ids().
    QFETCH(QStringList, ids);
    QFETCH(bool, written);
    openStore();
    QSignalSpy inserted(m_store, &QAbstractItemModel::rowsInserted);
    QList<Music> batch;
    for (const QString &id : ids)
        batch.append(makeMusic(id, 2));

    QCOMPARE(m_store->addMusics(batch), written);

    const qint64 rows = fixture::scalar(m_path, QStringLiteral("select count(*) from tb_music")).toLongLong();
    // A failed batch leaves no trace on either side and sends no signal, so there is nothing
    // further to compare.
    if (!written) {
        QCOMPARE(rows, 3);
        QCOMPARE(m_store->count(), 3);
        QCOMPARE(inserted.size(), 0);
        return;
    }
    QCOMPARE(rows, 3 + ids.size());
    // One announcement for the whole batch, in the order given, at the next
    // positions one after another.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(m_store->count(), 3 + ids.size());
    // The largest position in the three rows is 9, so a batch of three gets 10, 11 and 12.
    qint64 position = 10;
    for (int i = 0; i < ids.size(); ++i) {
        // The three loaded records keep places 0 to 2, and the batch follows them.
        const Music &added = m_store->musics().at(3 + i);
        QCOMPARE(added.id, ids.at(i));
        QCOMPARE(added.index, position++);
    }
    Store reloaded(*m_db);
    QCOMPARE(reloaded.count(), 3 + ids.size());
}

void TestStore::updateWritesOnlyEditableFields()
{
    openStore();
    Music edit = *m_store->musicById(QStringLiteral("A"));
    edit.type = 7;
    edit.title = QStringLiteral("新标题");
    edit.hotkey = QStringLiteral("Pad 1");
    edit.src = QStringLiteral("/x/y.ogg");
    edit.backcolor = QStringLiteral("#010203");
    edit.forecolor = QStringLiteral("#040506");
    // The stored values are 9, 1 and 0. Each of these three differs from them, so a field written
    // by mistake would show in the checks below.
    edit.index = 99;
    edit.favorite = 0;
    edit.user = 1;
    QSignalSpy changed(m_store, &QAbstractItemModel::dataChanged);
    QVERIFY(m_store->updateMusic(edit));
    // One signal for the record, however many of its fields changed.
    QCOMPARE(changed.size(), 1);

    const Music m = *m_store->musicById(QStringLiteral("A"));
    QCOMPARE(m.type, 7);
    QCOMPARE(m.title, QStringLiteral("新标题"));
    QCOMPARE(m.hotkey, QStringLiteral("Pad 1"));
    QCOMPARE(m.src, QStringLiteral("/x/y.ogg"));
    QCOMPARE(m.backcolor, QStringLiteral("#010203"));
    QCOMPARE(m.forecolor, QStringLiteral("#040506"));
    QCOMPARE(m.index, 9);
    QCOMPARE(m.favorite, 1);
    QCOMPARE(m.user, 0);
    // Packs three columns into one number: 9*100 + 1*10 + 0 = 910. Had the edit's values been
    // written, it would be 9901.
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select [index]*100 + favorite*10 + user from tb_music where id='A'")).toLongLong(), 910);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select type from tb_music where id='A'")).toLongLong(), 7);
}

void TestStore::updateOfAMissingIdFails()
{
    openStore();
    const QList<Music> before = m_store->musics();
    // To SQL an update that matches no row is no error, so Store has to tell this case apart and
    // report it as failed.
    QVERIFY(!m_store->updateMusic(makeMusic(QStringLiteral("GONE"), 2)));
    QCOMPARE(m_store->musics(), before);
}

void TestStore::updateOfARowNotInTheListWritesTheTable()
{
    openStore();
    // Written past the Store after it loaded, so the table has this row and the list does not.
    QVERIFY(fixture::exec(m_path, QStringLiteral("insert into tb_music (type,id,[index],src) values (2,'LATE',50,'l.ogg');")));
    const QList<Music> before = m_store->musics();
    Music late = makeMusic(QStringLiteral("LATE"), 2, QStringLiteral("后来"));
    // True because the row in the table was changed. The list neither gains the record nor changes
    // otherwise.
    QVERIFY(m_store->updateMusic(late));
    QCOMPARE(m_store->musics(), before);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select title from tb_music where id='LATE'")).toString(), QStringLiteral("后来"));
}

// Hotkeys of the records, by id, in the list and in the table.
static QMap<QString, QString> listHotkeys(const Store &store)
{
    QMap<QString, QString> out;
    for (const Music &m : store.musics())
        out.insert(m.id, m.hotkey);
    return out;
}

static QMap<QString, QString> tableHotkeys(const QString &path)
{
    QMap<QString, QString> out;
    // These are the ids that occur in the hotkey tests; an id without a row is left out of the
    // map.
    for (const QString &id : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                              QStringLiteral("D"), QStringLiteral("N")}) {
        // ifnull() turns an empty hotkey into '', so an invalid result can only mean that there is
        // no such row.
        const QVariant hotkey = fixture::scalar(
            path, QStringLiteral("select ifnull(hotkey, '') from tb_music where id = '%1'").arg(id));
        if (hotkey.isValid())
            out.insert(id, hotkey.toString());
    }
    return out;
}

void TestStore::savingTakesTheHotkeyFromItsOtherHolders_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("hotkey");
    QTest::addColumn<QStringList>("clearedIds");

    // A hand-edited file may bind one key to several records: all of them lose it.
    QTest::newRow("add takes it from a built-in sound") << true << "N" << "A" << QStringList{"A"};
    // C and D both hold the key C, and both must lose it.
    QTest::newRow("add takes it from every holder") << true << "N" << "C" << QStringList{"C", "D"};
    QTest::newRow("add of a free key") << true << "N" << "Z" << QStringList{};
    QTest::newRow("add without a hotkey") << true << "N" << "" << QStringList{};
    QTest::newRow("update takes it") << false << "B" << "A" << QStringList{"A"};
    // The record being saved does not count as another holder: C keeps its key and only D loses
    // it.
    QTest::newRow("update keeps its own key") << false << "C" << "C" << QStringList{"D"};
}

void TestStore::savingTakesTheHotkeyFromItsOtherHolders()
{
    QFETCH(bool, isNew);
    QFETCH(QString, id);
    QFETCH(QString, hotkey);
    QFETCH(QStringList, clearedIds);

    // Adds D with the same hotkey as C. It follows C in the list, at position 6 of the same
    // category, which settles which holder is found first.
    openStore(QString::fromUtf8(threeRows)
              + QStringLiteral("insert into tb_music values "
                               "(3,'D',6,'铃','C','d.ogg','#111111','#EEEEEE',0,0);"));
    // Starts from all the hotkeys as loaded; further down only the cleared ids and the saved one
    // are changed. A key lost by any other record therefore fails the comparison.
    QMap<QString, QString> expected = listHotkeys(*m_store);
    // Asked before saving: a holder is reported exactly when the save is going to clear one, and
    // it is the first of them in the list.
    QCOMPARE(m_store->otherHolderOfHotkey(hotkey, id).has_value(), !clearedIds.isEmpty());
    if (!clearedIds.isEmpty())
        QCOMPARE(m_store->otherHolderOfHotkey(hotkey, id)->id, clearedIds.constFirst());

    Music music = makeMusic(id, 1, QStringLiteral("新"));
    music.hotkey = hotkey;
    QVERIFY(isNew ? m_store->addMusicTakingHotkey(music)
                  : m_store->updateMusicTakingHotkey(music));

    for (const QString &cleared : clearedIds)
        expected[cleared] = QString();
    // For an add this also puts the new id into the map.
    expected[id] = hotkey;
    QCOMPARE(listHotkeys(*m_store), expected);
    QCOMPARE(tableHotkeys(m_path), expected);
    QCOMPARE(m_store->musicById(id)->title, QStringLiteral("新"));
    // Once saved, the key has no holder but the record itself.
    QVERIFY(!m_store->otherHolderOfHotkey(hotkey, id));
    QCOMPARE(m_store->count(), isNew ? 5 : 4);
}

void TestStore::failedSaveLeavesTheHotkeyWhereItWas_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("sql");

    QTest::newRow("insert refused")
        << true << "create trigger refuse before insert on tb_music begin select raise(abort, 'x'); end;";
    // The trigger fires only for an update that sets the title. One that sets just another
    // record's hotkey gets through, so the save can fail after the key was already taken, and that
    // step must be undone too.
    QTest::newRow("update of the record refused")
        << false << "create trigger refuse before update of title on tb_music "
                    "begin select raise(abort, 'x'); end;";
    // The list still has B but the table does not, so the update finds no row to write.
    QTest::newRow("record deleted meanwhile") << false << "delete from tb_music where id = 'B';";
    // An empty sql stands for the lock, which no statement run beforehand could provide.
    QTest::newRow("file locked") << true << "";
}

void TestStore::failedSaveLeavesTheHotkeyWhereItWas()
{
    QFETCH(bool, isNew);
    QFETCH(QString, sql);

    openStore();
    const QList<Music> before = m_store->musics();
    // Taken before the statement runs, so the row that deletes B has to take it out of the
    // expected map afterwards.
    const QMap<QString, QString> tableBefore = tableHotkeys(m_path);
    if (!sql.isEmpty())
        QVERIFY(fixture::exec(m_path, sql));
    sqlite3 *other = nullptr;
    if (sql.isEmpty()) {
        QCOMPARE(sqlite3_open(m_path.toUtf8().constData(), &other), SQLITE_OK);
        // An exclusive transaction takes its lock at once, without waiting for a first write, so
        // the save below meets it from the start.
        QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    Music music = makeMusic(isNew ? QStringLiteral("N") : QStringLiteral("B"), 1);
    music.hotkey = QStringLiteral("A");
    QVERIFY(!(isNew ? m_store->addMusicTakingHotkey(music)
                    : m_store->updateMusicTakingHotkey(music)));
    // The lock is given up before the checks, because tableHotkeys() has to read the file.
    if (other) {
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    // The key stays with its holder, in the list and in the table (less
    // the record deleted meanwhile).
    QCOMPARE(m_store->musics(), before);
    QMap<QString, QString> tableAfter = tableBefore;
    if (sql.startsWith(QLatin1String("delete")))
        tableAfter.remove(QStringLiteral("B"));
    QCOMPARE(tableHotkeys(m_path), tableAfter);
    // Stated outright as well, since two empty maps would also compare equal.
    QCOMPARE(tableHotkeys(m_path).value(QStringLiteral("A")), QStringLiteral("A"));
}

void TestStore::pasteAcrossCategoriesSwapsPositions()
{
    openStore();
    // C: type 3, position 5; B: type 1, position 2.
    QCOMPARE(m_store->swap(QStringLiteral("C"), QStringLiteral("B")), Store::SwapOutcome::Swapped);
    QVERIFY(m_store->hasWrittenChangesWaiting());

    // Written at once, shown only when the notice has gone.
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select [index] from tb_music where id='C'")).toLongLong(), 2);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select [index] from tb_music where id='B'")).toLongLong(), 5);
    // The table has 2 by now, but the list still shows the old 5.
    QCOMPARE(m_store->musicById(QStringLiteral("C"))->index, 5);

    m_store->showWrittenChanges();
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(ids(*m_store), QStringList({"C", "B", "A"})); // by position alone: 2, 5, 9
    // Only the positions are exchanged; both records stay in their categories. A Store loaded
    // afresh would therefore sort by category again and give B, A, C.
    QCOMPARE(m_store->musicById(QStringLiteral("C"))->type, 3);
    QCOMPARE(m_store->musicById(QStringLiteral("B"))->type, 1);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select type from tb_music where id='C'")).toLongLong(), 3);
}

void TestStore::pasteOntoItselfChangesNothing()
{
    openStore();
    // Pasting a record onto itself counts as done and not as refused.
    QCOMPARE(m_store->swap(QStringLiteral("A"), QStringLiteral("A")), Store::SwapOutcome::Swapped);
    m_store->showWrittenChanges();
    // Positions are unchanged; the list is now ordered by position alone.
    QCOMPARE(ids(*m_store), QStringList({"B", "C", "A"}));
    QCOMPARE(m_store->musicById(QStringLiteral("A"))->index, 9);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select [index] from tb_music where id='A'")).toLongLong(), 9);
}

void TestStore::failedPasteChangesNothing()
{
    openStore();
    // The second of the two position writes fails: neither may stay applied.
    QVERIFY(fixture::exec(m_path, QStringLiteral(
        "create trigger refuse before update of [index] on tb_music when old.id = 'C' "
        "begin select raise(abort, 'refused'); end;")));
    QCOMPARE(m_store->swap(QStringLiteral("C"), QStringLiteral("A")), Store::SwapOutcome::Refused);
    // The write to A is undone together with the refused one to C; kept alone it would leave A and
    // C both at 5.
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select [index] from tb_music where id='A'")).toLongLong(), 9);
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    m_store->showWrittenChanges(); // nothing waiting
    // With nothing waiting, the list is not sorted anew: it keeps the order by category, where an
    // applied swap would have left it by position alone.
    QCOMPARE(ids(*m_store), QStringList({"B", "A", "C"}));
}

void TestStore::secondPasteBeforeTheNoticeKeepsPositionsUnique()
{
    openStore();
    // C at 5 goes to A's 9, then from there to B's 2, before the list shows either.
    QCOMPARE(m_store->swap(QStringLiteral("C"), QStringLiteral("A")), Store::SwapOutcome::Swapped);
    QCOMPARE(m_store->swap(QStringLiteral("C"), QStringLiteral("B")), Store::SwapOutcome::Swapped);
    m_store->showWrittenChanges();

    // The table goes from B 2, C 5, A 9 to B 2, A 5, C 9, and then to C 2, A 5, B 9. The second
    // swap must start from the 9 in the table: with the 5 the list still shows, B would get 5 as
    // well and share it with A.
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select count(distinct [index]) from tb_music")).toLongLong(), 3);
    for (const Music &m : m_store->musics()) {
        // Every position shown must be the one stored, not one left over from between the two
        // swaps.
        QCOMPARE(m.index, fixture::scalar(m_path, QStringLiteral("select [index] from tb_music where id='%1'").arg(m.id)).toLongLong());
    }
    QCOMPARE(ids(*m_store), QStringList({"C", "A", "B"}));
}

void TestStore::favouriteIsWrittenAtOnceAndAppliedLater()
{
    openStore();
    const Music b = *m_store->musicById(QStringLiteral("B")); // favorite 0
    QVERIFY(m_store->toggleFavoriteInTable(b));
    QVERIFY(m_store->hasWrittenChangesWaiting());
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select favorite from tb_music where id='B'")).toLongLong(), 1);
    // The table already holds 1, while the list keeps 0 until the change is shown.
    QCOMPARE(m_store->musicById(QStringLiteral("B"))->favorite, 0);

    // Attached after the toggle, so it counts only what showWrittenChanges() sends.
    QSignalSpy changed(m_store, &QAbstractItemModel::dataChanged);
    m_store->showWrittenChanges();
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(m_store->musicById(QStringLiteral("B"))->favorite, 1);
    QCOMPARE(changed.size(), 1);
    // The third argument of dataChanged lists the roles that changed. Naming only the favourite
    // lets views leave the rest of the row alone.
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{Store::FavoriteRole});
}

void TestStore::everyPendingFavouriteIsApplied()
{
    openStore();
    // Two toggles wait at the same time, one in each direction: A goes from 1 to 0 and B from 0 to
    // 1. Keeping only the latest would lose A's.
    QVERIFY(m_store->toggleFavoriteInTable(*m_store->musicById(QStringLiteral("A"))));
    QVERIFY(m_store->toggleFavoriteInTable(*m_store->musicById(QStringLiteral("B"))));
    m_store->showWrittenChanges();
    QCOMPARE(m_store->musicById(QStringLiteral("A"))->favorite, 0);
    QCOMPARE(m_store->musicById(QStringLiteral("B"))->favorite, 1);
}

void TestStore::deleteRemovesTheRecordById()
{
    openStore();
    Music copy = *m_store->musicById(QStringLiteral("A"));
    copy.title = QStringLiteral("改过"); // the list element no longer equals the copy
    QSignalSpy removed(m_store, &QAbstractItemModel::rowsRemoved);
    // The id alone decides which record goes; comparing whole records would not find this one, as
    // its title differs.
    QVERIFY(m_store->deleteMusic(copy));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(ids(*m_store), QStringList({"B", "C"}));
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select count(*) from tb_music")).toLongLong(), 2);
}

void TestStore::failedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("add") << "add";
    QTest::newRow("update") << "update";
    QTest::newRow("favourite") << "favourite";
    QTest::newRow("delete") << "delete";
}

void TestStore::failedWritesChangeNothing()
{
    QFETCH(QString, operation);
    openStore();
    // Every write to the table is refused, as on a file that cannot be written.
    QVERIFY(fixture::exec(m_path, QStringLiteral(
        "create trigger no_insert before insert on tb_music begin select raise(abort, 'ro'); end;"
        "create trigger no_update before update on tb_music begin select raise(abort, 'ro'); end;"
        "create trigger no_delete before delete on tb_music begin select raise(abort, 'ro'); end;")));
    const QList<Music> before = m_store->musics();
    // Read after the triggers were created, because creating them changes the file too.
    const QByteArray fileBefore = fixture::contents(m_path);
    const Music a = *m_store->musicById(QStringLiteral("A"));

    bool ok = true;
    if (operation == QLatin1String("add"))
        ok = m_store->addMusic(makeMusic(QStringLiteral("N"), 1));
    else if (operation == QLatin1String("update"))
        ok = m_store->updateMusic(makeMusic(QStringLiteral("A"), 2));
    else if (operation == QLatin1String("favourite"))
        ok = m_store->toggleFavoriteInTable(a);
    else
        ok = m_store->deleteMusic(a);
    QVERIFY(!ok);
    // A refused toggle must leave nothing waiting; if it did, this call would bring it into the
    // list and the next comparison would fail.
    m_store->showWrittenChanges();
    QCOMPARE(m_store->musics(), before);
    // Compared byte by byte, so a change in any other place of the file counts as well.
    QCOMPARE(fixture::contents(m_path), fileBefore);
}

void TestStore::lockedDatabaseRefusesWrites()
{
    openStore();
    // SQLite's locks hold between connections even within one process, so a second connection can
    // play the other program.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(m_path.toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);

    const QList<Music> before = m_store->musics();
    QVERIFY(!m_store->addMusic(makeMusic(QStringLiteral("N"), 1)));
    QVERIFY(!m_store->toggleFavoriteInTable(before.first()));
    // The ids come from the list in memory, which stays readable while the file is locked.
    QCOMPARE(m_store->swap(before.at(0).id, before.at(1).id), Store::SwapOutcome::Refused);
    QCOMPARE(m_store->musics(), before);

    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same record goes in once the lock is gone, so the refusals came from the lock, and the
    // failed attempts left neither a row nor an open transaction behind.
    QVERIFY(m_store->addMusic(makeMusic(QStringLiteral("N"), 1)));
}

void TestStore::libraryLockedAtStart_data()
{
    QTest::addColumn<bool>("releasedDuringTheWait");
    QTest::newRow("released during the longer wait") << true;
    QTest::newRow("held throughout") << false;
}

void TestStore::libraryLockedAtStart()
{
    using namespace std::chrono_literals;
    QFETCH(bool, releasedDuringTheWait);
    // Not made with openStore(), because that loads the library at once and the lock has to be in
    // place before.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vornelle.db"));
    QVERIFY(fixture::writeLibrary(path, QString::fromUtf8(threeRows)));
    // Another program is in the middle of a write.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    // From the start of this thread to its join there is no check: a failed one returns from the
    // test, and destroying a std::thread that was not joined ends the program.
    std::thread releaser;
    if (releasedDuringTheWait) {
        // The lock is released from another thread because the Store's constructor keeps this one
        // waiting.
        releaser = std::thread([other] {
            std::this_thread::sleep_for(400ms);
            sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        });
    }

    fixture::ConsoleCapture console;
    Database db(path);
    // 30 s is only an upper limit: the lock goes after about 400 ms, and the wide margin allows
    // for a slow machine. Where the lock stays, the wait is used up in full, so it is kept to half
    // a second.
    Store store(db, releasedDuringTheWait ? 30s : 500ms);
    // Either way the other connection has finished its rollback before it is closed below.
    if (releaser.joinable())
        releaser.join();
    else
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    if (releasedDuringTheWait) {
        QCOMPARE(store.count(), 3);
        QVERIFY(store.loadError().isEmpty());
        // A wait that ended well is not mentioned on the console.
        QVERIFY(console.lines.isEmpty());
        return;
    }
    // Said so, never shown as an empty library, and nothing written over it.
    QCOMPARE(console.lines, QStringList{QStringLiteral("数据库被占用: ") + path});
    // Tells a busy library from one that cannot be read; loadError() is set in both cases.
    QVERIFY(store.isLocked());
    QCOMPARE(store.loadError(), QStringLiteral("数据库被占用: ") + path);
    QCOMPARE(store.count(), 0);
    // The lock is already gone here, and the add is refused all the same: a Store that could not
    // load its records does not write to the table.
    QVERIFY(!store.addMusic(makeMusic(QStringLiteral("N"), 1)));
    // The three records are still there, although the Store counted none.
    QCOMPARE(fixture::scalar(path, QStringLiteral("select count(*) from tb_music")).toLongLong(), 3);
}

void TestStore::anUnreadableLibraryIsLeftAsItIs_data()
{
    QTest::addColumn<QByteArray>("sql"); // what makes the file; empty: a 0-byte file
    QTest::addColumn<QByteArray>("bytes"); // or these bytes
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // A valid SQLite file without tb_music: it opens without trouble, and only reading the records
    // can fail.
    QTest::newRow("another program's database")
        << QByteArray("create table notes (text); insert into notes values ('mine');")
        << QByteArray();
    QTest::newRow("not a database") << QByteArray() << QByteArray("[hotkeys]\nglobal=true\n");
}

// Said so, and not a byte of it changed: no table of ours is put into a
// library whose records cannot be read, not even the measurements' table.
void TestStore::anUnreadableLibraryIsLeftAsItIs()
{
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vornelle.db"));
    // With sql given, SQLite builds the file; otherwise the bytes are written as they are, and no
    // bytes leave a file of zero length.
    if (!sql.isEmpty()) {
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // Read back from disk for all rows alike, since the contents of a file SQLite built are not
    // known beforehand.
    const QByteArray original = before.readAll();
    before.close();

    fixture::ConsoleCapture console;
    {
        // The block closes the database before the file is read again, so anything written on
        // closing would be noticed too.
        Database db(path);
        Store store(db, std::chrono::milliseconds(500));
        QVERIFY(!store.loadError().isEmpty());
        QCOMPARE(store.count(), 0);
        // Uses the same database after the failed load. Its save() has to be refused as well,
        // because storing a row would mean adding a table to this file.
        LoudnessTable table(db);
        QVERIFY(table.readAll().isEmpty());
        QVERIFY(!table.save({LoudnessTable::Row{QStringLiteral("/a.wav"), 1, 2, -20.0, -3.0}}));
        QVERIFY(!store.addMusic(makeMusic(QStringLiteral("N"), 1)));
    }
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), original);
    // The library is still the only file in the folder, so no journal was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Vornelle.db")});
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
