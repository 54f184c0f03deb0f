/*
 * Starts SQLiteHelper on real folders below a temporary directory and checks which library file it
 * leaves there. init() lays out a folder with a seed library of two records; a test then arranges
 * the documents folder as it needs and hands both paths to a helper. What the helper did is read
 * from three places: the console lines caught by ConsoleCapture, the bytes on disk, and the
 * records a Store finds through helper.db(). The record count tells the cases apart: 2 is a copied
 * seed, 3 a working file that was kept with its added record, 0 a library that could not be used.
 */
#include "comesback.h"
#include "libraryfixture.h"
#include "library/sqlitehelper.h"
#include "library/store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSQLiteHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartCopiesTheSeed();
    void secondStartKeepsTheWorkingFile();
    void existingFilesAreNeverReplaced_data();
    void existingFilesAreNeverReplaced();
    void failedCopyLeavesNoWorkingFile();
    void missingSeedIsReturnedToTheCaller();
    void somethingElseBesideTheLibraryIsSetAside_data();
    void somethingElseBesideTheLibraryIsSetAside();

private:
    // Holds the seed, the documents folder and everything planted beside them, and removes the lot
    // when it is replaced or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_resources;
};

// Runs before each test and each data row, so no row sees the working file of the one before.
void TestSQLiteHelper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_resources = m_dir->filePath(QStringLiteral("share"));
    QVERIFY(QDir().mkpath(m_resources));
    QVERIFY(fixture::createLibrary(
        m_resources + QStringLiteral("/Vornelle.db"),
        QStringLiteral("insert into tb_music values (1,'A',1,'笑','A','a.ogg','#FFFFFF','#000000',1,0);"
                       "insert into tb_music values (2,'B',2,'拍','B','b.ogg','#FFFFFF','#000000',0,0);")));
}

void TestSQLiteHelper::firstStartCopiesTheSeed()
{
    // None of the three folders exists yet, so the helper has to create the whole path before it
    // can copy.
    const QString documents = m_dir->filePath(QStringLiteral("data/deep/Vornelle"));
    const QString expected = documents + QStringLiteral("/Vornelle.db");
    fixture::ConsoleCapture console;
    SQLiteHelper helper(documents, m_resources);
    QCOMPARE(helper.dbPath(), expected);
    // The whole list is compared, so a line too many fails as well as a missing one.
    QCOMPARE(console.lines, QStringList({QStringLiteral("数据库不存在：") + expected,
                                         QStringLiteral("数据库路径: ") + expected}));
    // Compared before a Store opens the library, so these are the bytes of the copy alone.
    QCOMPARE(fixture::contents(expected), fixture::contents(helper.seedPath()));
    // No temporary file is left beside the working file.
    QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList{QStringLiteral("Vornelle.db")});

    Store store(helper.db());
    QCOMPARE(store.count(), 2);
}

void TestSQLiteHelper::secondStartKeepsTheWorkingFile()
{
    const QString documents = m_dir->filePath(QStringLiteral("docs"));
    {
        // The inner block ends the first run completely: the Store goes before the helper whose
        // database it uses, and both are gone before the second start.
        fixture::ConsoleCapture quiet;
        SQLiteHelper first(documents, m_resources);
        Store store(first.db());
        Music m;
        m.id = QStringLiteral("USER-1");
        m.type = 3;
        m.src = QStringLiteral("/home/u/x.ogg");
        QVERIFY(store.addMusic(m));
    }
    fixture::ConsoleCapture console;
    SQLiteHelper second(documents, m_resources);
    Store store(second.db());
    // The line about a missing database is absent, which shows that the second start found the
    // file.
    QCOMPARE(console.lines, QStringList{QStringLiteral("数据库路径: ") + second.dbPath()});
    // Two seed records and the added one; a seed copied again would give 2.
    QCOMPARE(store.count(), 3);
}

void TestSQLiteHelper::existingFilesAreNeverReplaced_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("zero-length file") << QByteArray();
    static const char garbage[] = "\x13\x99garbage\0\xff not a database";
    // The explicit length keeps the zero byte in the middle and drops only the terminating one;
    // without it the array would end at that zero. Repeated 200 times, the 26 bytes make 5200,
    // well past the 100-byte header a SQLite file begins with.
    QTest::newRow("random bytes") << QByteArray(garbage, sizeof garbage - 1).repeated(200);
    QTest::newRow("text file") << QByteArray("hello\n");
}

void TestSQLiteHelper::existingFilesAreNeverReplaced()
{
    QFETCH(QByteArray, contents);
    const QString documents = m_dir->filePath(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(documents));
    const QString working = documents + QStringLiteral("/Vornelle.db");
    {
        // The block closes the file, so the contents are on disk before the helper looks.
        QFile f(working);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    fixture::ConsoleCapture console;
    SQLiteHelper helper(documents, m_resources);
    Store store(helper.db());
    // Even a file of zero length counts as the user's library: there is no line about a missing
    // database and the seed is not copied over it.
    QCOMPARE(console.lines, QStringList{QStringLiteral("数据库路径: ") + working});
    QCOMPARE(store.count(), 0);
    // A write against a broken library fails and changes nothing.
    Music m;
    m.id = QStringLiteral("X");
    m.src = QStringLiteral("x.ogg");
    QVERIFY(!store.addMusic(m));
    QCOMPARE(store.count(), 0);
    // An empty file is a valid empty database to SQLite, so a table created by the way would show
    // up here as new bytes.
    QCOMPARE(fixture::contents(working), contents);
}

void TestSQLiteHelper::failedCopyLeavesNoWorkingFile()
{
    // The data folder cannot be created: a regular file stands where it would go.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    {
        // Opening for writing is enough to create the file. A file in the path stops the folder
        // from being made for every account, while missing write permission would not stop root.
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString documents = blocker + QStringLiteral("/Vornelle");
    const QString working = documents + QStringLiteral("/Vornelle.db");
    fixture::ConsoleCapture console;
    SQLiteHelper helper(documents, m_resources);
    Store store(helper.db());

    // A failed copy does not cut the start short: the path is still printed last, and a Store can
    // still be made on the result, with no records.
    QCOMPARE(console.lines.size(), 4);
    QCOMPARE(console.lines.at(0), QStringLiteral("数据库不存在：") + working);
    QVERIFY(console.lines.at(1).startsWith(QStringLiteral("创建Document下的软件目录出错：")));
    QVERIFY(!console.lines.at(2).isEmpty()); // the copy's own error
    QCOMPARE(console.lines.at(3), QStringLiteral("数据库路径: ") + working);
    QCOMPARE(store.count(), 0);
    QVERIFY(!QFileInfo::exists(working));
}

void TestSQLiteHelper::missingSeedIsReturnedToTheCaller()
{
    // A packaging fault; the application prints the reason and exits, the
    // library code only reports it.
    const QString documents = m_dir->filePath(QStringLiteral("docs"));
    const QString resources = m_dir->filePath(QStringLiteral("no-share"));
    fixture::ConsoleCapture console;
    SQLiteHelper helper(documents, resources);
    // The result converts to false on failure, and status and message then carry the reason. The
    // console list below has no line for it, so the caller has to print it.
    const SQLiteHelper::Startup startup = helper.prepare();
    QVERIFY(!startup);
    QCOMPARE(startup.status, SQLiteHelper::Startup::Status::NoSeed);
    QCOMPARE(startup.message, QStringLiteral("找不到自带的音效库: ") + helper.seedPath());
    QCOMPARE(console.lines,
             QStringList{QStringLiteral("数据库不存在：") + documents + QStringLiteral("/Vornelle.db")});

    // The same call with a seed in place gives true, so the failure above comes from the missing
    // seed.
    SQLiteHelper seeded(m_dir->filePath(QStringLiteral("other")), m_resources);
    QVERIFY(seeded.prepare());
}

// SQLite opens the journal files beside the library as it finds them: a pipe
// under one of their names held the board in open() before its window came,
// a link to another file made the library unreadable. They are set aside;
// the library reads and takes changes, and the file elsewhere keeps its bytes.
void TestSQLiteHelper::somethingElseBesideTheLibraryIsSetAside_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("kind");
    // Two names times three kinds give six rows.
    for (const char *suffix : {"-journal", "-wal"}) {
        for (const char *kind : {"link to a file elsewhere", "named pipe", "folder"})
            QTest::newRow(qPrintable(QStringLiteral("%1 under %2").arg(kind, suffix)))
                << QString::fromLatin1(suffix) << QString::fromLatin1(kind);
    }
}

void TestSQLiteHelper::somethingElseBesideTheLibraryIsSetAside()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    const QString documents = m_dir->filePath(QStringLiteral("docs"));
    const QString working = documents + QStringLiteral("/Vornelle.db");
    {
        // An ordinary first start comes first, so the library is in order and the planted entry is
        // the only thing unusual about the second start.
        fixture::ConsoleCapture quiet;
        SQLiteHelper first(documents, m_resources);
        QCOMPARE(Store(first.db()).count(), 2);
    }
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.txt"));
    const QByteArray elsewhereBytes("the user's own file\n");
    {
        QFile f(elsewhere);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(elsewhereBytes);
    }
    const QString planted = working + suffix;
    // mkfifo() and symlink() take the name as bytes in the file system's encoding, not as a
    // QString.
    const QByteArray name = QFile::encodeName(planted);
    if (kind == QLatin1String("named pipe"))
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(planted));
    else
        QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()) == 0);

    // Values the block below cannot produce by succeeding, so a start that never got that far is
    // not mistaken for a good one.
    int count = -1;
    bool added = false;
    // Opening a pipe can wait without end for its other side, so the whole start runs inside
    // comesBack(). The block only records its results: a QVERIFY in it would return from the
    // lambda, not from the test.
    QVERIFY2(testsupport::comesBack([&] {
                 fixture::ConsoleCapture quiet;
                 SQLiteHelper helper(documents, m_resources);
                 Store store(helper.db());
                 count = store.count();
                 Music m;
                 m.id = QStringLiteral("X");
                 m.title = QStringLiteral("新");
                 m.src = QStringLiteral("x.ogg");
                 added = store.addMusic(m);
             }),
             "held up by what is beside the library");
    // Read before the record was added, so it is the seed's count.
    QCOMPARE(count, 2);
    QVERIFY(added);
    QCOMPARE(fixture::contents(elsewhere), elsewhereBytes);
    // exists() looks through a link at its target and isSymLink() at the link itself, so the
    // renamed entry is found whatever became of the target.
    QVERIFY(QFileInfo(planted + QStringLiteral(".not-a-file")).exists() ||
            QFileInfo(planted + QStringLiteral(".not-a-file")).isSymLink());
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSQLiteHelper)
#include "tst_sqlitehelper.moc"
