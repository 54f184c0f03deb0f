/*
 * Checks Notices, which holds one message at a time, prints a line when it ends and, after a
 * success, lets waiting store changes reach the list. The main tests write a favourite change to
 * the table, show a notice and end it with finish() or with another notice; then they compare the
 * console lines and the list. Notices gets at the store through the BoardState it is given.
 */
#include "libraryfixture.h"
#include "board/boardstate.h"
#include "views/notices.h"

#include <QSignalSpy>
#include <QTest>

using fixture::Library;

namespace {

Library makeLibrary()
{
    return Library{
        {1, "A", 1, "a", "A", 0, 0},
        {1, "B", 2, "b", "B", 0, 0},
    };
}

// A favourite change written to the table and waiting for a success notice.
void startFavouriteChange(Store &store, const QString &id)
{
    QVERIFY(store.toggleFavoriteInTable(*store.musicById(id)));
}

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT

private slots:
    void endOfANotice_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("favoriteAfter");

        // Only a success notice lets the waiting change reach the list.
        QTest::newRow("success") << false << "Success Toast 消失" << qint64(1);
        QTest::newRow("error") << true << "Error Toast 消失" << qint64(0);
    }

    void endOfANotice()
    {
        QFETCH(bool, error);
        QFETCH(QString, line);
        QFETCH(qint64, favoriteAfter);
        Library library = makeLibrary();
        Store &store = library.store();
        BoardState state(store);
        Notices notices(&state);
        QSignalSpy ended(&notices, &Notices::ended);
        // The capture is in place before the notice is shown, so it can prove that showing prints
        // nothing.
        fixture::ConsoleCapture console;
        startFavouriteChange(store, QStringLiteral("A"));

        if (error)
            notices.showError(QStringLiteral("请先剪切音效"));
        else
            notices.showSuccess(QStringLiteral("已收藏: a"));
        QVERIFY(notices.isShown());
        QCOMPARE(notices.isError(), error);
        QVERIFY(console.lines.isEmpty());
        // The table already holds the new value, but the list keeps the old one for as long as the
        // notice is up.
        QCOMPARE(store.musicById(QStringLiteral("A"))->favorite, 0);

        notices.finish();
        QVERIFY(!notices.isShown());
        QCOMPARE(console.lines, QStringList{line});
        QCOMPARE(store.musicById(QStringLiteral("A"))->favorite, favoriteAfter);
        // After an error the change isn't lost: it goes on waiting, so the flag is the reverse of
        // the favourite value.
        QCOMPARE(store.hasWrittenChangesWaiting(), !bool(favoriteAfter));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), error);

        notices.finish(); // nothing shown: nothing happens
        QCOMPARE(console.lines.size(), 1);
        QCOMPARE(ended.count(), 1);
    }

    // No finish() is called between the two: showError() has to end the shown notice itself, just
    // as finish() would, so both the console line and the store are checked.
    void aNewNoticeEndsTheOneShown()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        BoardState state(store);
        Notices notices(&state);
        fixture::ConsoleCapture console;
        startFavouriteChange(store, QStringLiteral("B"));

        notices.showSuccess(QStringLiteral("已收藏: b"));
        notices.showError(QStringLiteral("自带音效不支持删除"));
        // The success ended (and applied the favourite) before the error came.
        QCOMPARE(console.lines, QStringList{QStringLiteral("Success Toast 消失")});
        QCOMPARE(store.musicById(QStringLiteral("B"))->favorite, 1);
        QVERIFY(notices.isError());
        QCOMPARE(notices.text(), QStringLiteral("自带音效不支持删除"));

        notices.finish();
        QCOMPARE(console.lines,
                 (QStringList{QStringLiteral("Success Toast 消失"), QStringLiteral("Error Toast 消失")}));
    }

    void changesAreAnnounced()
    {
        Notices notices;
        QSignalSpy changed(&notices, &Notices::changed);
        fixture::ConsoleCapture console;
        notices.showSuccess(QStringLiteral("已剪切: a"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(notices.text(), QStringLiteral("已剪切: a"));
        notices.finish(); // no board state: the line still comes
        // One signal for showing and one for ending.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(console.lines, QStringList{QStringLiteral("Success Toast 消失")});
        QCOMPARE(notices.duration(), 1000);
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "tst_notices.moc"
