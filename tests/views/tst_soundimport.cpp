// The rules behind a drop, on real files and a real library: which files a
// drop names, which of them are refused or already there, and what the
// notices say.
#include "libraryfixture.h"
#include "board/backgroundqueue.h"
#include "library/store.h"
#include "views/soundimport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSoundImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void targetType_data();
    void targetType();
    void folderGivesItsSoundFilesInNameOrder();
    void duplicates_data();
    void duplicates();
    void longListsOfNamesAreCut();
    void nothingIsAddedAfterThePageWentAway();

private:
    QTemporaryDir m_dir;
    // Absolute path of the one real sound file. It is written once and only read by the tests
    // after that.
    QString m_sound;
};

void TestSoundImport::initTestCase()
{
    console::setSink([](const QString &) {});
    m_sound = m_dir.filePath(QStringLiteral("held.wav"));
    QVERIFY(fixture::writeQuietWav(m_sound, 1));
    // Two names for one file: the duplicate rows use the link to show that files are compared by
    // what they lead to, not by their path.
    QVERIFY(QFile::link(m_sound, m_dir.filePath(QStringLiteral("link.wav"))));
}

void TestSoundImport::targetType_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<qint64>("type");
    // Indexes 1 to 16 name a category directly. Anything outside that range, such as 0, 17 or -1,
    // falls back to category 1.
    QTest::newRow("favourites page") << 0 << qint64(1);
    QTest::newRow("a category") << 7 << qint64(7);
    QTest::newRow("the last category") << 16 << qint64(16);
    QTest::newRow("no such page") << 17 << qint64(1);
    QTest::newRow("negative") << -1 << qint64(1);
}

void TestSoundImport::targetType()
{
    QFETCH(int, typeIndex);
    QFETCH(qint64, type);
    QCOMPARE(SoundImport::targetType(typeIndex), type);
}

void TestSoundImport::folderGivesItsSoundFilesInNameOrder()
{
    const QString folder = m_dir.filePath(QStringLiteral("pack"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // The files stay empty on purpose of the check: expand() goes by name and place alone, and
    // whether a file plays is left to check().
    for (const char *name : {"Track 10.mp3", "track 9.OGG", "a.flac", "notes.txt", ".hidden.wav",
                             "sub/deep.wav"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);

    // A folder is replaced by the sounds directly inside it, at its place in the drop. A single
    // file and a folder without sounds pass through unchanged.
    const QStringList files = SoundImport::expand({folder, m_sound, empty});
    // The order ignores case and reads digits as numbers. A plain character comparison would put
    // "Track 10" first, as a capital T sorts before a small one.
    QCOMPARE(files, (QStringList{folder + QStringLiteral("/a.flac"),
                                 folder + QStringLiteral("/track 9.OGG"),
                                 folder + QStringLiteral("/Track 10.mp3"), m_sound, empty}));
    // A folder without sounds is refused by name rather than dropped silently.
    const QList<SoundImport::Candidate> checked = SoundImport::check({empty});
    // The refused path stays in the result with a problem text, which is how its name can reach a
    // notice.
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.first().fileName, QStringLiteral("empty"));
    QVERIFY(!checked.first().problem.isEmpty());
}

void TestSoundImport::duplicates_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("added");
    QTest::addColumn<QStringList>("duplicates");
    QTest::newRow("held in the category") << QStringList{"held.wav"} << qint64(2) << 0
                                          << QStringList{"held.wav"};
    QTest::newRow("through a link") << QStringList{"link.wav"} << qint64(2) << 0
                                    << QStringList{"link.wav"};
    QTest::newRow("held in another category") << QStringList{"held.wav"} << qint64(3) << 1
                                              << QStringList{};
    // The library holds the file in category 2 and the drop goes to 3, so held.wav is added.
    // link.wav leads to the same file and is then a duplicate within the drop itself.
    QTest::newRow("twice in one drop") << QStringList{"held.wav", "link.wav"} << qint64(3) << 1
                                       << QStringList{"link.wav"};
}

void TestSoundImport::duplicates()
{
    QFETCH(QStringList, dropped);
    QFETCH(qint64, type);
    QFETCH(int, added);
    QFETCH(QStringList, duplicates);
    // Each row gets a new library with the file held in category 2 only, so rows can't influence
    // one another.
    fixture::Library library(
        QStringLiteral("insert into tb_music values (2,'H',1,'held','','%1','#FFFF00','#000000',1,1);")
            .arg(m_sound));
    BackgroundQueue queue(BackgroundQueue::Priority::Normal);
    // Declared after the library and the queue it was given, so it is destroyed before them.
    SoundImport import(library.store(), queue);
    QStringList paths;
    for (const QString &name : dropped)
        paths.append(m_dir.filePath(name));

    // check() and plan() are called directly here, without a drop, so there is no signal to wait
    // for.
    const SoundImport::Outcome outcome = import.plan(SoundImport::check(paths), type);
    QCOMPARE(outcome.added.size(), added);
    QCOMPARE(outcome.duplicates, duplicates);
    QVERIFY(outcome.refused.isEmpty());
    // A link keeps the name the user dropped.
    for (const Music &music : outcome.added)
        QVERIFY(dropped.contains(QFileInfo(music.src).fileName()));
}

void TestSoundImport::longListsOfNamesAreCut()
{
    SoundImport::Outcome outcome;
    for (int i = 1; i <= 12; ++i)
        outcome.refused.append(QStringLiteral("%1.txt").arg(i));
    const QVariantList notices = SoundImport::notices(outcome);
    // Only the refused list is filled, so there is no notice about added sounds or duplicates.
    QCOMPARE(notices.size(), 1);
    const QVariantMap notice = notices.first().toMap();
    QVERIFY(notice.value(QStringLiteral("isError")).toBool());
    const QString text = notice.value(QStringLiteral("text")).toString();
    QVERIFY2(text.startsWith(QStringLiteral("无法添加: 1.txt, 2.txt")), qPrintable(text));
    // Eight names are shown and the rest are cut. None of 10.txt, 11.txt and 12.txt contains
    // "9.txt", so the second test looks for the ninth name alone.
    QVERIFY2(text.contains(QStringLiteral("8.txt")) && !text.contains(QStringLiteral("9.txt")),
             qPrintable(text));
    // With the list cut before the ninth name, "12" is the total and not the start of 12.txt.
    QVERIFY2(text.contains(QStringLiteral("12")), qPrintable(text));
}

void TestSoundImport::nothingIsAddedAfterThePageWentAway()
{
    fixture::Library library;
    BackgroundQueue queue(BackgroundQueue::Priority::Normal);
    // Held by pointer so that it can be destroyed in the middle of its drop.
    auto gone = std::make_unique<SoundImport>(library.store(), queue);
    gone->drop({QUrl::fromLocalFile(m_sound)}, 2);
    // The drop must still be pending at this point, otherwise destroying the import would prove
    // nothing.
    QVERIFY(gone->isBusy());
    gone.reset();
    // The queue answers in order: once the later drop is in, the earlier
    // one's answer has come and found nobody to add it.
    SoundImport later(library.store(), queue);
    QSignalSpy finished(&later, &SoundImport::finished);
    // Category 3 instead of 2 tells the two drops apart: one sound of type 3 means only the later
    // drop was added, while a count of 2 would mean both were.
    later.drop({QUrl::fromLocalFile(m_sound)}, 3);
    QVERIFY(finished.wait(10000));
    QCOMPARE(library.store().count(), 1);
    QCOMPARE(library.store().musics().first().type, 3);
}

// Signals and the queue's answers need an event loop, but no window is opened, so a
// QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSoundImport)

#include "tst_soundimport.moc"
