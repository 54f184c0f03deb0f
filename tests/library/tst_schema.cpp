#include "libraryfixture.h"
#include "library/database.h"
#include "library/loudnesstable.h"
#include "library/schema.h"
#include "library/store.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The versions of the board's own tables: an old library climbs the ladder, a
// newer one is read but never written, and a step that fails leaves the file
// as it was. tb_music is never touched.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }
    void init();
    void oldLibraryClimbsTheLadder_data();
    void oldLibraryClimbsTheLadder();
    void newerLibraryIsReadOnly();
    void failedStepRollsBack();

private:
    QString tbMusicDefinition() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSchema::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Vornelle.db"));
    QVERIFY(fixture::createLibrary(
        m_path,
        QStringLiteral("insert into tb_music values (1,'A',1,'笑','A','a.ogg','#FFFFFF','#000000',1,0);")));
}

QString TestSchema::tbMusicDefinition() const
{
    return fixture::scalar(m_path,
                           QStringLiteral("select sql from sqlite_master where name = 'tb_music'"))
        .toString();
}

void TestSchema::oldLibraryClimbsTheLadder_data()
{
    QTest::addColumn<QString>("before");
    // A library from before the ladder (user_version 0): without the board's
    // table, or with the one an earlier board made, measurements in it.
    QTest::newRow("no board tables") << QString();
    QTest::newRow("loudness table of an earlier board")
        << QStringLiteral("create table tb_loudness (path text primary key, size integer not null, "
                          "mtime integer not null, loudness real, peak real);"
                          "insert into tb_loudness values ('/x.ogg', 10, 20, -23.0, -1.0);");
    // Version 1: the loudness table, no sound options yet.
    QTest::newRow("version 1, before sound options")
        << QStringLiteral("create table tb_loudness (path text primary key, size integer not null, "
                          "mtime integer not null, loudness real, peak real);"
                          "insert into tb_loudness values ('/x.ogg', 10, 20, -23.0, -1.0);"
                          "pragma user_version = 1;");
}

void TestSchema::oldLibraryClimbsTheLadder()
{
    QFETCH(QString, before);
    if (!before.isEmpty())
        QVERIFY(fixture::exec(m_path, before));
    const QString tbMusic = tbMusicDefinition();

    Database db(m_path);
    const schema::Outcome outcome = schema::upgrade(db);
    QCOMPARE(outcome.state, schema::State::Current);
    QCOMPARE(outcome.version, schema::currentVersion());
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("pragma user_version")).toInt(),
             schema::currentVersion());
    QCOMPARE(tbMusicDefinition(), tbMusic);
    // What an earlier board measured is kept.
    LoudnessTable table(db);
    QCOMPARE(table.readAll().contains(QStringLiteral("/x.ogg")), !before.isEmpty());
    // At the top, a second climb writes nothing.
    QCOMPARE(schema::upgrade(db).state, schema::State::Current);
    // Sound options, which go with their record whoever deletes it.
    QVERIFY(fixture::exec(m_path, QStringLiteral("insert into tb_sound_options (id, gain_db) "
                                                 "values ('A', -6), ('gone', 3)")));
    QVERIFY(fixture::exec(m_path, QStringLiteral("delete from tb_music where id = 'A'")));
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select group_concat(id) from tb_sound_options"))
                 .toString(),
             QStringLiteral("gone"));
}

void TestSchema::newerLibraryIsReadOnly()
{
    const int newer = schema::currentVersion() + 1;
    QVERIFY(fixture::exec(m_path, QStringLiteral("pragma user_version = %1").arg(newer)));
    const QString tbMusic = tbMusicDefinition();

    Database db(m_path);
    const QRegularExpression why(QRegularExpression::escape(
        schema::newerMessage(m_path, newer, schema::currentVersion())));
    QTest::ignoreMessage(QtWarningMsg, why);
    Store store(db);
    // Shown as it is...
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.loadError(), QString());
    // ...and never written: not a record, not the board's own tables.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    Music music = store.musics().first();
    music.title = QStringLiteral("改");
    QVERIFY(!store.updateMusic(music));
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select title from tb_music")).toString(),
             QStringLiteral("笑"));
    QTest::ignoreMessage(QtWarningMsg, why);
    QCOMPARE(schema::upgrade(db).state, schema::State::Newer);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("pragma user_version")).toInt(), newer);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("select count(*) from sqlite_master "
                                                    "where name like 'tb_%' and "
                                                    "name != 'tb_music'"))
                 .toInt(),
             0);
    QCOMPARE(tbMusicDefinition(), tbMusic);
}

void TestSchema::failedStepRollsBack()
{
    // Two steps; the second writes, then fails: its writes and its version
    // go, the first step's stay.
    const std::vector<schema::Step> steps{
        [](Database &db) { return db.exec("create table tb_first (a integer)"); },
        [](Database &db) {
            return db.exec("create table tb_second (a integer)") &&
                   db.exec("insert into tb_nowhere values (1)");
        },
    };
    Database db(m_path);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("version 2 refused")));
    const schema::Outcome outcome = schema::upgrade(db, steps);
    QCOMPARE(outcome.state, schema::State::Failed);
    QCOMPARE(outcome.version, 1);
    QCOMPARE(fixture::scalar(m_path, QStringLiteral("pragma user_version")).toInt(), 1);
    const QString count = QStringLiteral("select count(*) from sqlite_master where name = '%1'");
    QCOMPARE(fixture::scalar(m_path, count.arg(QStringLiteral("tb_first"))).toInt(), 1);
    QCOMPARE(fixture::scalar(m_path, count.arg(QStringLiteral("tb_second"))).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
