#include "views/icons.h"

#include <QFile>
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
        QVERIFY(!icons::isMirrored(QStringLiteral("no.such.symbol")));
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

        // The family leads to the bundled file, not to a font of the same
        // name installed on the system (this machine has Material Icons).
        QFile file(QStringLiteral(":/Vornelle/fonts/VornelleSymbols.ttf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont bundled(file.readAll(), 20);
        QVERIFY(bundled.isValid());
        QCOMPARE(raw.fontTable("cmap"), bundled.fontTable("cmap"));
        QCOMPARE(raw.fontTable("glyf"), bundled.fontTable("glyf"));
    }

    // The sidebar's rows: each draws a glyph of the bundled font, and the
    // favourites row stands apart from the sixteen categories.
    void everySidebarRowShowsADrawnIcon()
    {
        QFont font(icons::fontFamily());
        font.setPixelSize(20);
        const QRawFont raw = QRawFont::fromFont(font);
        QSet<QString> categoryGlyphs;
        for (int row = 0; row <= 16; ++row) {
            const QString glyph = icons::glyph(icons::categorySymbol(row));
            QVERIFY2(glyph.size() == 1 && raw.supportsCharacter(glyph.at(0)),
                     qPrintable(QString::number(row)));
            if (row > 0)
                categoryGlyphs.insert(glyph);
        }
        QVERIFY(!categoryGlyphs.contains(icons::glyph(icons::categorySymbol(0))));
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
