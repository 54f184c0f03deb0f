/*
 * Pins down how colour text is read into a QColor and how a QColor is written back as text,
 * comparing exact channel values from 0 to 255. Decoding and encoding are table-driven: Qt Test
 * runs a _data slot first and then the slot of the same name once per row. A further test sends
 * text through both directions, so a change to one that the other does not follow shows there.
 */
#include "views/colorcodec.h"

#include <QTest>

class TestColorCodec : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void everyByteSurvivesARoundTrip();
    void encode_data();
    void encode();
};

void TestColorCodec::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("alpha");

    QTest::newRow("#RRGGBB") << "#FECF0F" << 254 << 207 << 15 << 255;
    QTest::newRow("lower case") << "#fecf0f" << 254 << 207 << 15 << 255;
    QTest::newRow("no hash") << "fecf0f" << 254 << 207 << 15 << 255;
    QTest::newRow("blanks around") << " #FECF0F " << 254 << 207 << 15 << 255;
    // The brackets are dropped like the blanks above, leaving six digits.
    QTest::newRow("brackets around") << "(FECF0F)" << 254 << 207 << 15 << 255;
    QTest::newRow("#RGB white") << "#FFF" << 255 << 255 << 255 << 255;
    QTest::newRow("#RGB doubled digits") << "#08F" << 0 << 136 << 255 << 255;
    QTest::newRow("#AARRGGBB") << "#80FF0000" << 255 << 0 << 0 << 128;
    // Eight characters select the form with alpha; the number read is 0x00123456, so its top byte,
    // the alpha, is 0.
    QTest::newRow("0x prefix is 8 long") << "0x123456" << 0x12 << 0x34 << 0x56 << 0;
    QTest::newRow("no digits") << "#GGGGGG" << 0 << 0 << 0 << 255;
    // A length that fits no form gives 1, 1, 0 with alpha 1, not an invalid colour.
    QTest::newRow("empty") << "" << 1 << 1 << 0 << 1;
    QTest::newRow("hash alone") << "#" << 1 << 1 << 0 << 1;
    QTest::newRow("five digits") << "#12345" << 1 << 1 << 0 << 1;
    // Six characters count as RRGGBB, but reading stops at the blank: 0xFE alone lands in the
    // lowest byte, blue.
    QTest::newRow("inner blank kept") << "#FE CF0" << 0 << 0 << 0xFE << 255;
}

void TestColorCodec::decode()
{
    QFETCH(QString, text);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, alpha);
    const QColor c = colorFromHex(text);
    QCOMPARE(c.red(), red);
    QCOMPARE(c.green(), green);
    QCOMPARE(c.blue(), blue);
    QCOMPARE(c.alpha(), alpha);
}

void TestColorCodec::everyByteSurvivesARoundTrip()
{
    for (int v = 0; v < 256; ++v) {
        // Seven is odd, so blue also takes each byte value once. For v = 100 the text is #649BBC.
        const QString text = QStringLiteral("#%1%2%3")
                                 .arg(v, 2, 16, QLatin1Char('0'))
                                 .arg(255 - v, 2, 16, QLatin1Char('0'))
                                 .arg((v * 7) % 256, 2, 16, QLatin1Char('0'))
                                 .toUpper();
        QCOMPARE(hexFromColor(colorFromHex(text)), text);
        QCOMPARE(hexFromColor(colorFromHex(text.toLower())), text);
    }
}

void TestColorCodec::encode_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");

    // 0.5 of 255 is 127.5, cut to 127, which is 7F.
    QTest::newRow("grey truncates, no rounding") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << "#7F7F7F";
    QTest::newRow("opacity is dropped") << QColor::fromRgbF(1.0f, 0.8f, 0.0f, 0.3f) << "#FFCC00";
    QTest::newRow("invalid colour") << QColor() << "#000000";
    QTest::newRow("five components (CMYK)") << QColor::fromCmyk(10, 20, 30, 40) << "#000000";
    QTest::newRow("named yellow") << QColor(Qt::yellow) << "#FFFF00";
    QTest::newRow("hsv is read as its rgb") << QColor::fromHsv(0, 255, 255) << "#FF0000";
}

void TestColorCodec::encode()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(hexFromColor(color), text);
}

QTEST_APPLESS_MAIN(TestColorCodec)
#include "tst_colorcodec.moc"
