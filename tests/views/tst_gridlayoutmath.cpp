/*
 * Checks the functions that decide how many columns a page's grid gets and how wide each one is. A
 * table of page widths with worked results covers both modes on either side of the step from one
 * column to two, and a sweep over many widths then checks the rule behind those numbers. Widths
 * that cannot hold a column are tested too, NaN and infinity among them.
 */
#include "views/gridlayoutmath.h"

#include <QTest>

#include <limits>

class TestGridLayoutMath : public QObject
{
    Q_OBJECT

private slots:
    void columns_data()
    {
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("columnWidth");

        // Page width = 2 x 20 padding + n columns + (n - 1) x 16 spacing.
        QTest::newRow("exactly one minimum column") << 190.0 << false << 1 << 150.0;
        QTest::newRow("just short of two") << 355.0 << false << 1 << 315.0;
        QTest::newRow("exactly two") << 356.0 << false << 2 << 150.0;
        // Five columns need 40 + 5 x 150 + 4 x 16 = 854 and six would need 1020, so five share
        // 1000 - 40 - 64 = 896, which is 179.2 each.
        QTest::newRow("wide page") << 1000.0 << false << 5 << 179.2;
        QTest::newRow("smallest window's page") << 400.0 << false << 2 << 172.0;
        QTest::newRow("edit: exactly one") << 340.0 << true << 1 << 300.0;
        QTest::newRow("edit: just short of two") << 655.0 << true << 1 << 615.0;
        QTest::newRow("edit: exactly two") << 656.0 << true << 2 << 300.0;
        QTest::newRow("edit: wide page") << 1000.0 << true << 3 << 928.0 / 3;
        // Never fewer than one column, never narrower than the minimum.
        QTest::newRow("narrower than one column") << 100.0 << false << 1 << 150.0;
        QTest::newRow("edit: narrower than one column") << 300.0 << true << 1 << 300.0;
        QTest::newRow("no width yet") << 0.0 << false << 1 << 150.0;
        QTest::newRow("negative width") << -50.0 << true << 1 << 300.0;
    }

    void columns()
    {
        QFETCH(double, pageWidth);
        QFETCH(bool, editMode);
        QFETCH(int, columns);
        QFETCH(double, columnWidth);
        QCOMPARE(gridlayout::columnCount(pageWidth, editMode), columns);
        QCOMPARE(gridlayout::columnWidth(pageWidth, editMode), columnWidth);
    }

    void columnsAndGapsFillThePaddedWidth()
    {
        for (bool editMode : {false, true}) {
            // The sweep starts above 340, the least page width for one column in edit mode. Below
            // that the width is held at the minimum and the sum no longer matches the page.
            for (double width = 400; width <= 3000; width += 37) {
                const int n = gridlayout::columnCount(width, editMode);
                const double w = gridlayout::columnWidth(width, editMode);
                // QCOMPARE on doubles is approximate, so rounding in the division does not fail
                // the sum.
                QCOMPARE(n * w + (n - 1) * gridlayout::spacing, width - 2 * gridlayout::padding);
                QVERIFY(w >= gridlayout::minimumColumnWidth(editMode));
            }
        }
    }

    void unusableWidthsGiveOneColumn()
    {
        QCOMPARE(gridlayout::columnCount(std::numeric_limits<double>::quiet_NaN(), false), 1);
        QCOMPARE(gridlayout::columnCount(std::numeric_limits<double>::infinity(), false), 1);
    }
};

QTEST_APPLESS_MAIN(TestGridLayoutMath)
#include "tst_gridlayoutmath.moc"
