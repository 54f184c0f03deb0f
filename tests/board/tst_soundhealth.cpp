// The marks of sound files that cannot be played: found off the window's
// thread after start, set by a failed play, and gone once a sound is pointed
// at its file's new place in the editor.
#include "libraryfixture.h"
#include "board/backgroundqueue.h"
#include "board/soundcheck.h"
#include "board/soundhealth.h"
#include "library/database.h"
#include "library/store.h"
#include "views/musicdraft.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

QString problemOf(const SoundHealth &health, Store &store, const QString &id)
{
    return health.fileProblem(store.musicById(id)->src);
}

} // namespace

class TestSoundHealth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void marksAfterStart_data();
    void marksAfterStart();
    void failedPlayMarksAndAPlayClears();
    void relinkPersistsAndClearsTheMark();
    void aLibraryWhoseFilesAreAllGoneIsMarkedInFewChanges();

private:
    QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
    std::unique_ptr<fixture::Library> m_library;
    QString m_resources;
    std::unique_ptr<BackgroundQueue> m_queue;
    std::unique_ptr<SoundHealth> m_health;
};

void TestSoundHealth::initTestCase()
{
    console::setSink([](const QString &) {});
    QVERIFY(fixture::writeQuietWav(file(QStringLiteral("ok.wav")), 1));
    QVERIFY(fixture::writeQuietWav(file(QStringLiteral("moved.wav")), 1));
    QFile text(file(QStringLiteral("text.mp3")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("this is not a sound, whatever its name says\n");
    text.close();
    QFile empty(file(QStringLiteral("empty.wav")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe.wav"))).constData(), 0644), 0);
}

void TestSoundHealth::init()
{
    QString inserts;
    const auto row = [&inserts](const char *id, const QString &src, int user) {
        inserts += QStringLiteral("insert into tb_music values (1,'%1',%2,'%1','','%3','#FFFF00',"
                                  "'#000000',1,%4);")
                       .arg(QLatin1String(id))
                       .arg(inserts.size())
                       .arg(src)
                       .arg(user);
    };
    row("plays", file(QStringLiteral("ok.wav")), 1);
    row("missing", file(QStringLiteral("gone.wav")), 1);
    row("text", file(QStringLiteral("text.mp3")), 1);
    row("empty", file(QStringLiteral("empty.wav")), 1);
    row("pipe", file(QStringLiteral("pipe.wav")), 1);
    row("builtin", QStringLiteral("builtin.wav"), 0);
    m_library = std::make_unique<fixture::Library>(inserts);
    m_resources = m_library->resourcesWithSounds({QStringLiteral("builtin")}, 1);
    m_queue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Idle);
    // The player's rule: a stored path when a file is there, else a name in
    // the built-in Sound folder.
    const QString sounds = m_resources + QStringLiteral("/Sound/");
    m_health = std::make_unique<SoundHealth>(
        m_library->store(), *m_queue, [sounds](const QString &src) {
            return QFileInfo::exists(src) ? src : sounds + src;
        });
}

void TestSoundHealth::cleanup()
{
    m_queue.reset();
    m_health.reset();
    m_library.reset();
}

void TestSoundHealth::marksAfterStart_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("problem"); // "" none, "*" any reason, else exactly
    QTest::newRow("plays") << "plays" << "";
    QTest::newRow("built-in") << "builtin" << "";
    QTest::newRow("missing") << "missing" << soundcheck::missingText();
    QTest::newRow("text named .mp3") << "text" << "*";
    QTest::newRow("0-byte") << "empty" << "*";
    QTest::newRow("pipe") << "pipe" << "*";
}

void TestSoundHealth::marksAfterStart()
{
    QFETCH(QString, id);
    QFETCH(QString, problem);
    Store &store = m_library->store();
    QSignalSpy checked(m_health.get(), &SoundHealth::checked);

    m_health->checkAll();
    // The window's thread only handed the work over: nothing is known yet,
    // and the marks arrive through its event loop.
    QCOMPARE(checked.size(), 0);
    QVERIFY(problemOf(*m_health, store, id).isEmpty());
    QVERIFY(checked.wait(10000));

    const QString found = problemOf(*m_health, store, id);
    if (problem == QLatin1String("*"))
        QVERIFY2(!found.isEmpty(), qPrintable(id));
    else
        QCOMPARE(found, problem);
}

void TestSoundHealth::failedPlayMarksAndAPlayClears()
{
    Store &store = m_library->store();
    // The file goes after start; the press that fails has it checked again.
    const QString src = file(QStringLiteral("vanishing.wav"));
    QVERIFY(fixture::writeQuietWav(src, 1));
    Music music = *store.musicById(QStringLiteral("plays"));
    music.src = src;
    QVERIFY(store.updateMusic(music));
    QTRY_VERIFY(problemOf(*m_health, store, QStringLiteral("plays")).isEmpty());
    QVERIFY(QFile::remove(src));
    m_health->playFailed(src, QStringLiteral("No such file or directory"));
    QTRY_COMPARE_WITH_TIMEOUT(problemOf(*m_health, store, QStringLiteral("plays")), soundcheck::missingText(),
                              10000);
    // Back in place and played: the mark goes.
    QVERIFY(fixture::writeQuietWav(src, 1));
    m_health->playStarted(src);
    QVERIFY(problemOf(*m_health, store, QStringLiteral("plays")).isEmpty());
}

void TestSoundHealth::relinkPersistsAndClearsTheMark()
{
    Store &store = m_library->store();
    QSignalSpy checked(m_health.get(), &SoundHealth::checked);
    m_health->checkAll();
    QVERIFY(checked.wait(10000));
    QCOMPARE(problemOf(*m_health, store, QStringLiteral("missing")), soundcheck::missingText());

    MusicDraft draft(store);
    draft.setSoundHealth(m_health.get());
    QVERIFY(draft.startEdit(QStringLiteral("missing")));
    QCOMPARE(draft.fileProblem(), soundcheck::missingText());
    const QString moved = file(QStringLiteral("moved.wav"));
    draft.chooseFile(QUrl::fromLocalFile(moved));
    // The title the user gave stays; only the file changes.
    QCOMPARE(draft.title(), QStringLiteral("missing"));
    QVERIFY(draft.save());

    // The mark goes once the new file has been checked.
    QTRY_VERIFY_WITH_TIMEOUT(problemOf(*m_health, store, QStringLiteral("missing")).isEmpty(), 10000);
    // And the new place is in the library file.
    Database again(m_library->path());
    Store reloaded(again);
    QCOMPARE(reloaded.musicById(QStringLiteral("missing"))->src, moved);
}

// A library brought over without its sound folder: every file is missing.
// The marks arrive in a bounded number of batches, each announced as one
// change, rather than a pass over the library per file (which froze the
// window for minutes on 100,000 sounds).
void TestSoundHealth::aLibraryWhoseFilesAreAllGoneIsMarkedInFewChanges()
{
    constexpr int sounds = 20000;
    QString inserts = QStringLiteral("begin;");
    for (int i = 0; i < sounds; ++i)
        inserts += QStringLiteral("insert into tb_music values (1,'S%1',%1,'S%1','','%2',"
                                  "'#FFFF00','#000000',0,1);")
                       .arg(i)
                       .arg(file(QStringLiteral("gone/%1.wav").arg(i)));
    inserts += QStringLiteral("commit;");
    fixture::Library library(inserts);
    Store &store = library.store();
    QCOMPARE(store.count(), sounds);
    BackgroundQueue queue(BackgroundQueue::Priority::Idle);
    SoundHealth health(store, queue, [](const QString &src) { return src; });
    QSignalSpy changed(&health, &SoundHealth::fileProblemsChanged);
    QSignalSpy checked(&health, &SoundHealth::checked);

    health.checkAll();
    QTRY_VERIFY_WITH_TIMEOUT(!health.fileProblem(store.musics().constLast().src).isEmpty(), 60000);
    QVERIFY(!health.fileProblem(store.musics().constFirst().src).isEmpty());
    QVERIFY2(checked.size() <= 64, qPrintable(QString::number(checked.size())));
    QCOMPARE(changed.size(), checked.size());
}

QTEST_MAIN(TestSoundHealth)

#include "tst_soundhealth.moc"
