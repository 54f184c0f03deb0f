#include "views/icons.h"

#include <QFont>
#include <QRawFont>
#include <QSet>
#include <QTest>

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void everySymbolHasItsOwnGlyph()
    {
        QSet<QString> glyphs;
        for (const QString &symbol : icons::symbolNames()) {
            const QString glyph = icons::glyph(symbol);
            QVERIFY2(glyph.size() == 1, qPrintable(symbol));
            glyphs.insert(glyph);
        }
        QCOMPARE(glyphs.size(), icons::symbolNames().size());
        QVERIFY(icons::glyph(QStringLiteral("no.such.symbol")).isEmpty());
    }

    void theBundledFontDrawsEveryGlyph()
    {
        const QString family = icons::fontFamily();
        QVERIFY(!family.isEmpty());
        QFont font(family);
        font.setPixelSize(20);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), family);
        for (const QString &symbol : icons::symbolNames())
            QVERIFY2(raw.supportsCharacter(icons::glyph(symbol).at(0)), qPrintable(symbol));
    }

    void categoryIcons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("favourites") << 0 << "star.fill";
        QTest::newRow("first category") << 1 << "music.note";
        QTest::newRow("last category") << 16 << "music.note";
    }

    void categoryIcons()
    {
        QFETCH(int, index);
        QFETCH(QString, symbol);
        QCOMPARE(icons::categorySymbol(index), symbol);
    }

    void onlyTheSidebarToggleIsMirrored()
    {
        for (const QString &symbol : icons::symbolNames())
            QCOMPARE(icons::isMirrored(symbol), symbol == QLatin1String("sidebar.left"));
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
