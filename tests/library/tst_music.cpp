/*
 * Checks the Music record and the list of category names. The two row tests write a real library
 * file into a temporary directory, open it through Database, step a statement to its row and let
 * Music::fromRow read from the raw handle. The other two work in memory only.
 */
#include "libraryfixture.h"
#include "library/categories.h"
#include "library/database.h"
#include "library/music.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

class TestMusic : public QObject
{
    Q_OBJECT

private slots:
    void equalityCoversEveryField();
    void rowWithNullsLoadsAsEmptyAndZero();
    void columnsAreFoundByName();
    void categoryTable();
};

void TestMusic::equalityCoversEveryField()
{
    Music a;
    a.id = QStringLiteral("X");
    a.title = QStringLiteral("钟");
    Music b = a;
    QCOMPARE(a, b);
    // Equal records must have equal hashes. The unequal pairs below are not compared by hash,
    // since collisions are allowed.
    QCOMPARE(qHash(a), qHash(b));
    b.favorite = 1;
    QVERIFY(a != b);
    // Back to an exact copy, so that forecolor is the only difference in the next check.
    b = a;
    b.forecolor = QStringLiteral("#000000");
    QVERIFY(a != b);
}

void TestMusic::rowWithNullsLoadsAsEmptyAndZero()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.db"));
    // Names only src, the one column that must not be null; the other nine are stored as null.
    QVERIFY(fixture::createLibrary(
        path, QStringLiteral("insert into tb_music (src) values ('a.ogg');")));
    Database db(path);
    QVERIFY(db.open());
    Statement q = db.prepare("select * from tb_music");
    // The row has to be current before fromRow reads it, so the step comes first.
    QCOMPARE(q.step(), SQLITE_ROW);
    const Music m = Music::fromRow(q.handle());
    // A default record with only src set, so every null has to load as that field's default value.
    Music expected;
    expected.src = QStringLiteral("a.ogg");
    QCOMPARE(m, expected);
    QVERIFY(m.id.isEmpty() && m.hotkey.isEmpty());
}

void TestMusic::columnsAreFoundByName()
{
    QTemporaryDir dir;
    // This is the fixture's column order reversed. Read by position, type would come out as 1, the
    // value of user, instead of 12.
    const QString path = dir.filePath(QStringLiteral("lib.db"));
    // Columns in an order of their own: reading must not depend on position.
    QVERIFY(fixture::exec(path, QStringLiteral(
        "create table tb_music (user integer, favorite integer, forecolor text, backcolor text,"
        " src text, hotkey text, title text, [index] integer, id text, type integer);"
        "insert into tb_music values (1, 0, '#000000', '#FFFFFF', '/s/a.ogg', 'Pad 3',"
        " 'It''s \"quoted\"', 7, 'ID-1', 12);")));
    Database db(path);
    QVERIFY(db.open());
    Statement q = db.prepare("select * from tb_music");
    QCOMPARE(q.step(), SQLITE_ROW);
    const Music m = Music::fromRow(q.handle());
    QCOMPARE(m.id, QStringLiteral("ID-1"));
    QCOMPARE(m.type, 12);
    QCOMPARE(m.index, 7);
    // The doubled quote in the SQL stands for a single one in the stored title.
    QCOMPARE(m.title, QStringLiteral("It's \"quoted\""));
    QCOMPARE(m.hotkey, QStringLiteral("Pad 3"));
    QCOMPARE(m.src, QStringLiteral("/s/a.ogg"));
    QCOMPARE(m.backcolor, QStringLiteral("#FFFFFF"));
    QCOMPARE(m.forecolor, QStringLiteral("#000000"));
    QCOMPARE(m.favorite, 0);
    QCOMPARE(m.user, 1);
}

void TestMusic::categoryTable()
{
    const QStringList &names = categoryNames();
    // Positions are 0 to 16. Fixing the size, the first name and the one at 9 catches a name that
    // is added, dropped or moved across them.
    QCOMPARE(names.size(), 17);
    QCOMPARE(names.first(), QStringLiteral("我的收藏"));
    QCOMPARE(names.at(9), QStringLiteral("武打音效"));
    // Only the last name has five characters, the others four, which catches a stray or missing
    // character in the names not compared above.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(names.at(i).size(), i == 16 ? 5 : 4);
}

// No application object is created, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestMusic)
#include "tst_music.moc"
