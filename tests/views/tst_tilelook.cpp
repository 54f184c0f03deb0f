#include "views/icons.h"
#include "views/tilelook.h"

#include <QColor>
#include <QTest>

class TestTileLook : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QString>("backcolor");
        QTest::addColumn<QString>("forecolor");
        QTest::addColumn<bool>("isPlaying");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("ink");

        QTest::newRow("idle") << "#FECF0F" << "#000000" << false << QColor(0xFE, 0xCF, 0x0F)
                              << QColor(0, 0, 0);
        QTest::newRow("playing swaps fill and ink")
            << "#FECF0F" << "#000000" << true << QColor(0, 0, 0) << QColor(0xFE, 0xCF, 0x0F);
        QTest::newRow("lower case, short form") << "#fff" << "#3366cc" << false
                                                << QColor(255, 255, 255) << QColor(0x33, 0x66, 0xCC);
    }

    void colours()
    {
        QFETCH(QString, backcolor);
        QFETCH(QString, forecolor);
        QFETCH(bool, isPlaying);
        QFETCH(QColor, fill);
        QFETCH(QColor, ink);
        QCOMPARE(tilelook::fillColor(backcolor, forecolor, isPlaying), fill);
        QCOMPARE(tilelook::inkColor(backcolor, forecolor, isPlaying), ink);
    }

    void unreadableColourTextGivesTheCodecsFallback()
    {
        const QColor fill = tilelook::fillColor(QStringLiteral("yellow-ish"), {}, false);
        QVERIFY(fill.isValid());
        QCOMPARE(fill, tilelook::inkColor({}, QStringLiteral("yellow-ish"), false));
    }

    void actionIcons_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("favorite");
        QTest::addColumn<bool>("isPlaying");
        QTest::addColumn<QString>("symbol");

        QTest::newRow("play") << "play" << qint64(0) << false << "play";
        QTest::newRow("pause while playing") << "play" << qint64(0) << true << "pause";
        QTest::newRow("delete") << "delete" << qint64(0) << false << "trash";
        QTest::newRow("edit") << "edit" << qint64(0) << false << "square.and.pencil";
        QTest::newRow("cut") << "cut" << qint64(0) << false << "scissors";
        QTest::newRow("paste") << "paste" << qint64(0) << false << "doc.on.doc";
        QTest::newRow("not a favourite") << "favorite" << qint64(0) << false << "star";
        QTest::newRow("favourite") << "favorite" << qint64(1) << false << "star.fill";
        // Anything but 0 draws the filled star, though only 1 counts on the
        // favourites page.
        QTest::newRow("favourite 2") << "favorite" << qint64(2) << false << "star.fill";
        QTest::newRow("unknown") << "share" << qint64(0) << false << "";
    }

    void actionIcons()
    {
        QFETCH(QString, action);
        QFETCH(qint64, favorite);
        QFETCH(bool, isPlaying);
        QFETCH(QString, symbol);
        QCOMPARE(tilelook::actionSymbol(action, favorite, isPlaying), symbol);
        QCOMPARE(tilelook::actionCaption(action, favorite, isPlaying).isEmpty(), symbol.isEmpty());
        if (!symbol.isEmpty())
            QVERIFY2(!icons::glyph(symbol).isEmpty(), qPrintable(symbol));
    }

    void actionsInOrder()
    {
        QCOMPARE(tilelook::actionNames(),
                 (QStringList{"delete", "edit", "cut", "paste", "favorite"}));
    }

    void onlyABuiltInSoundsDeleteIconIsFaded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("user");
        QTest::addColumn<double>("opacity");

        QTest::newRow("built-in delete") << "delete" << qint64(0) << 0.1;
        QTest::newRow("user delete") << "delete" << qint64(1) << 1.0;
        QTest::newRow("built-in cut") << "cut" << qint64(0) << 1.0;
        QTest::newRow("built-in favourite") << "favorite" << qint64(0) << 1.0;
    }

    void onlyABuiltInSoundsDeleteIconIsFaded()
    {
        QFETCH(QString, action);
        QFETCH(qint64, user);
        QFETCH(double, opacity);
        QCOMPARE(tilelook::actionOpacity(action, user), opacity);
    }
};

QTEST_APPLESS_MAIN(TestTileLook)
#include "tst_tilelook.moc"
