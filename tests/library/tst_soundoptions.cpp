#include "libraryfixture.h"
#include "library/database.h"
#include "library/soundoptionstable.h"
#include "library/store.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(SoundOptions)

namespace {
SoundOptions options(double gainDb, qint64 startMs, std::optional<qint64> endMs, bool loop,
                     int fadeInMs, int fadeOutMs, bool pressAgainStops = false)
{
    return {gainDb, startMs, endMs, loop, fadeInMs, fadeOutMs, pressAgainStops};
}
} // namespace

// Each sound's options in the library: what is saved reads back as it was,
// values out of range are clamped, sets that make no sense are refused with
// their reason and change nothing, and the options go with their sound.
class TestSoundOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("Vornelle.db"));
        // A user's sound and a built-in one: both can be shaped.
        QVERIFY(fixture::createLibrary(
            m_path, QStringLiteral("insert into tb_music values (1,'mine',1,'笑','A','/a.ogg',"
                                   "'#FFFFFF','#000000',0,1);"
                                   "insert into tb_music values (1,'built',2,'掌声','B','b.ogg',"
                                   "'#FFFFFF','#000000',0,0);")));
    }

    void savesClampsOrRefuses_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<SoundOptions>("given");
        QTest::addColumn<SoundOptions>("stored"); // when refused: what was there before
        QTest::addColumn<bool>("refused");
        const SoundOptions shaped = options(-6.5, 1200, 3400, true, 250, 1500, true);
        QTest::newRow("every field") << "mine" << shaped << shaped << false;
        QTest::newRow("a built-in sound") << "built" << shaped << shaped << false;
        QTest::newRow("to the file's end") << "mine" << options(3, 500, std::nullopt, false, 0, 0)
                                           << options(3, 500, std::nullopt, false, 0, 0) << false;
        QTest::newRow("out of range: clamped")
            << "mine" << options(-99, -5, 800, false, -10, 60000)
            << options(-30, 0, 800, false, 0, 5000) << false;
        QTest::newRow("too loud: clamped") << "mine" << options(25, 0, std::nullopt, false, 0, 0)
                                           << options(10, 0, std::nullopt, false, 0, 0) << false;
        QTest::newRow("not a number: 0 dB")
            << "mine" << options(std::nan(""), 0, std::nullopt, true, 0, 0)
            << options(0, 0, std::nullopt, true, 0, 0) << false;
        QTest::newRow("end before start: refused")
            << "mine" << options(0, 2000, 1000, false, 0, 0) << SoundOptions{} << true;
        QTest::newRow("end at start: refused")
            << "mine" << options(0, 1000, 1000, false, 0, 0) << SoundOptions{} << true;
    }
    void savesClampsOrRefuses()
    {
        QFETCH(QString, id);
        QFETCH(SoundOptions, given);
        QFETCH(SoundOptions, stored);
        QFETCH(bool, refused);
        Database db(m_path);
        SoundOptionsTable table(db);
        QCOMPARE(table.setOptions(id, given), !refused);
        QCOMPARE(table.lastRefusal().isEmpty(), !refused);
        QCOMPARE(table.optionsFor(id), stored);
        // A second connection reads the same, so it is in the file.
        Database again(m_path);
        QCOMPARE(SoundOptionsTable(again).readAll().value(id), stored);
    }

    // A refused set leaves the sound's earlier options exactly as they were.
    void aRefusedSetChangesNothing()
    {
        Database db(m_path);
        SoundOptionsTable table(db);
        const SoundOptions before = options(-3, 100, 900, false, 50, 50);
        QVERIFY(table.setOptions(QStringLiteral("mine"), before));
        QVERIFY(!table.setOptions(QStringLiteral("mine"), options(0, 900, 100, true, 0, 0)));
        QCOMPARE(table.optionsFor(QStringLiteral("mine")), before);
    }

    // The default options are no row at all; a deleted sound takes its row.
    void defaultsAndDeletedSoundsLeaveNoRow()
    {
        Database db(m_path);
        SoundOptionsTable table(db);
        QVERIFY(table.setOptions(QStringLiteral("mine"), options(-3, 0, std::nullopt, true, 0, 0)));
        QVERIFY(table.setOptions(QStringLiteral("built"), options(2, 0, std::nullopt, false, 0, 0)));
        QVERIFY(table.setOptions(QStringLiteral("mine"), SoundOptions{}));
        QCOMPARE(rows(), 1);
        Store store(db);
        QVERIFY(store.deleteMusic(*store.musicById(QStringLiteral("built"))));
        QCOMPARE(rows(), 0);
        QVERIFY(table.readAll().isEmpty());
    }

    // Saved inside the caller's transaction, the options go or stay with it.
    void joinsTheCallersTransaction()
    {
        Database db(m_path);
        SoundOptionsTable table(db);
        QVERIFY(table.ready());
        {
            Transaction transaction(db);
            QVERIFY(transaction.isActive());
            QVERIFY(table.setOptions(QStringLiteral("mine"), options(-3, 0, 500, false, 0, 0)));
            // Not committed: rolled back with the transaction.
        }
        QCOMPARE(rows(), 0);
        {
            Transaction transaction(db);
            QVERIFY(table.setOptions(QStringLiteral("mine"), options(-3, 0, 500, false, 0, 0)));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(rows(), 1);
    }

    // A row another program wrote out of range is read clamped; one that
    // makes no sense plays to the file's end.
    void handWrittenRowsAreMadeSafe()
    {
        Database db(m_path);
        SoundOptionsTable table(db);
        QVERIFY(table.ready());
        QVERIFY(fixture::exec(m_path, QStringLiteral(
                                          "insert into tb_sound_options values "
                                          "('mine', 99, 3000, 1000, 7, -4, 99999999999, 0)")));
        const SoundOptions read = table.optionsFor(QStringLiteral("mine"));
        QCOMPARE(read, options(10, 3000, std::nullopt, true, 0, 5000));
    }

    void normaliseSaysWhy_data()
    {
        QTest::addColumn<SoundOptions>("given");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("valid") << options(0, 100, 900, false, 0, 0) << qint64(1000) << QString();
        QTest::newRow("end before start")
            << options(0, 900, 100, false, 0, 0) << qint64(1000)
            << QStringLiteral("结束须在开始之后");
        QTest::newRow("start past a changed file's end")
            << options(0, 5000, std::nullopt, false, 0, 0) << qint64(1000)
            << QStringLiteral("开始超出了声音的长度");
        QTest::newRow("end past the file's end: clamped, valid")
            << options(0, 100, 9000, false, 0, 0) << qint64(1000) << QString();
    }
    void normaliseSaysWhy()
    {
        QFETCH(SoundOptions, given);
        QFETCH(qint64, durationMs);
        QFETCH(QString, reason);
        QCOMPARE(given.normalise(durationMs), reason);
        if (reason.isEmpty())
            QVERIFY(!given.endMs || *given.endMs <= durationMs);
    }

private:
    int rows() const
    {
        return fixture::scalar(m_path, QStringLiteral("select count(*) from tb_sound_options"))
            .toInt();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestSoundOptions)
#include "tst_soundoptions.moc"
