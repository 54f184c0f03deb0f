// The colours a new sound starts with: its category's, in turn, with text
// that reads at 4.5:1 or better.
#include "library/music.h"
#include "views/categorypalette.h"
#include "views/colorcodec.h"
#include "views/tilelook.h"

#include <QSet>
#include <QTest>

#include <sqlite3.h>

using categorypalette::Colours;

namespace {

Music sound(qint64 type, qint64 index, const char *back, const char *fore, qint64 user = 0)
{
    Music music;
    music.type = type;
    music.index = index;
    music.backcolor = QString::fromLatin1(back);
    music.forecolor = QString::fromLatin1(fore);
    music.user = user;
    return music;
}

} // namespace

class TestCategoryPalette : public QObject
{
    Q_OBJECT

private slots:
    // Every category of the shipped library gives a new sound one of its own
    // colours, with readable text.
    void everyShippedCategoryGivesReadableColours()
    {
        const QByteArray path = qgetenv("VORNELLE_DATA_DIR") + "/Vornelle.db";
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *row = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "select * from tb_music", -1, &row, nullptr), SQLITE_OK);
        QList<Music> library;
        while (sqlite3_step(row) == SQLITE_ROW)
            library.append(Music::fromRow(row));
        sqlite3_finalize(row);
        sqlite3_close(db);
        QVERIFY(!library.isEmpty());

        for (qint64 type = 1; type <= 16; ++type) {
            QSet<QRgb> own;
            for (const Music &music : library) {
                if (music.type == type)
                    own.insert(colorFromHex(music.backcolor).rgb());
            }
            QVERIFY2(!own.isEmpty(), qPrintable(QString::number(type)));
            for (qsizetype added = 0; added < 3; ++added) {
                const Colours colours = categorypalette::forNewSound(library, type, added);
                const QString where = QStringLiteral("category %1, %2 added").arg(type).arg(added);
                QVERIFY2(own.contains(colours.back.rgb()), qPrintable(where));
                QVERIFY2(tilelook::contrastRatio(colours.back, colours.fore) >= 4.5,
                         qPrintable(where));
            }
        }
    }

    // The palette in the built-in sounds' order, once per colour; its next
    // entry for each sound added; the user's own sounds only where there is
    // no built-in one.
    void takesThePaletteInTurn_data()
    {
        QTest::addColumn<QList<Music>>("library");
        QTest::addColumn<qsizetype>("added");
        QTest::addColumn<QString>("back");
        const QList<Music> two{sound(2, 1, "#00FF00", "#000000"), sound(1, 2, "#224488", "#FFFFFF"),
                               sound(1, 1, "#882244", "#FFFFFF")};
        // Two sounds of category 1 held: the third is the first colour again.
        QTest::newRow("held two") << two << qsizetype(0) << "#882244";
        QTest::newRow("one more in the same drop") << two << qsizetype(1) << "#224488";
        QList<Music> withOwn = two;
        withOwn << sound(1, 3, "#123456", "#FFFFFF", 1);
        QTest::newRow("own sounds do not join a built-in palette")
            << withOwn << qsizetype(0) << "#224488";
        QTest::newRow("only own sounds")
            << QList<Music>{sound(3, 1, "#654321", "#FFFFFF", 1)} << qsizetype(0) << "#654321";
        QTest::newRow("no sound") << QList<Music>{} << qsizetype(0)
                                  << hexFromColor(categorypalette::fallback.back);
    }
    void takesThePaletteInTurn()
    {
        QFETCH(QList<Music>, library);
        QFETCH(qsizetype, added);
        QFETCH(QString, back);
        // The category asked for is the one the last sound listed is of.
        const qint64 type = library.isEmpty() ? 1 : library.last().type;
        QCOMPARE(hexFromColor(categorypalette::forNewSound(library, type, added).back), back);
    }

    // The palette's own text colour where it reads; black or white, the
    // better, where it does not.
    void readableInk_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("ink");
        QTest::newRow("dark on yellow reads") << "#F9CE1F" << "#29230A" << "#29230A";
        QTest::newRow("white on orange does not") << "#FF9500" << "#FFFFFF" << "#000000";
        QTest::newRow("black on deep blue does not") << "#1241A1" << "#000000" << "#FFFFFF";
        QTest::newRow("same colour") << "#777777" << "#777777" << "#000000";
    }
    void readableInk()
    {
        QFETCH(QString, back);
        QFETCH(QString, preferred);
        QFETCH(QString, ink);
        QCOMPARE(hexFromColor(categorypalette::readableInk(colorFromHex(back), colorFromHex(preferred))),
                 ink);
    }
};

QTEST_GUILESS_MAIN(TestCategoryPalette)
#include "tst_categorypalette.moc"
