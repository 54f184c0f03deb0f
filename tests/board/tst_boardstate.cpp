/*
 * Checks how a BoardState carries a cut sound to a new place while the store's list lags behind
 * the table. The tests build a fresh library from the same three rows and drive the state through
 * cut, paste and noticeEnded, in that order where a paste succeeds. They compare three views of a
 * position: the table read by SQL, the store's list, and the cut's own copy. Signal counts show
 * that calls which change nothing stay silent.
 */
#include "board/boardstate.h"
#include "library/store.h"
#include "libraryfixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Three categories, positions deliberately out of order in the table.
const char *threeRows =
    "insert into tb_music values (3,'C',5,'钟声','C','c.ogg','#111111','#EEEEEE',0,0);"
    "insert into tb_music values (1,'A',9,'大笑','A','a.ogg','#222222','#DDDDDD',1,0);"
    "insert into tb_music values (1,'B',2,'掌声','B','b.ogg','#333333','#CCCCCC',0,1);";

qint64 tableIndex(const fixture::Library &library, const QString &id)
{
    // The brackets are needed because index is an SQL keyword. The id is put in as plain text, so
    // it must not contain a single quote.
    return library.scalar(QStringLiteral("select [index] from tb_music where id='%1'").arg(id))
        .toLongLong();
}

} // namespace

// The cut, the paste and the list catching up when a notice has gone; the
// table itself is the store's (tst_store).
class TestBoardState : public QObject
{
    Q_OBJECT

private slots:
    void editModeIsAnnouncedOnChange()
    {
        fixture::Library library(QString::fromUtf8(threeRows));
        BoardState state(library.store());
        QSignalSpy changed(&state, &BoardState::isEditModeChanged);
        // A new state is already out of edit mode, so this sets the value it has and must not
        // signal. Of the three calls here only the toggle counts.
        state.setEditMode(false);
        QCOMPARE(changed.count(), 0);
        state.toggleEditMode();
        QVERIFY(state.isEditMode());
        state.setEditMode(true);
        QCOMPARE(changed.count(), 1);
    }

    void pasteMovesTheCutAndEndsItWhenTheListCatchesUp()
    {
        fixture::Library library(QString::fromUtf8(threeRows));
        Store &store = library.store();
        BoardState state(store);
        QSignalSpy cutChanged(&state, &BoardState::cutMusicChanged);
        QVERIFY(!state.cut(QStringLiteral("gone")));
        QVERIFY(!state.paste(QStringLiteral("A"))); // nothing cut
        QVERIFY(state.cut(QStringLiteral("C")));
        QCOMPARE(cutChanged.count(), 1);
        QCOMPARE(state.cutTitle(), QStringLiteral("钟声"));

        QVERIFY(state.paste(QStringLiteral("B")));
        // Written at once; the cut knows its new place before the list does.
        QCOMPARE(tableIndex(library, QStringLiteral("C")), 2);
        QCOMPARE(state.cutMusic()->index, 2);
        // The list still holds 5 while the table and the cut say 2; code that reads the store
        // before noticeEnded sees the old place.
        QCOMPARE(store.musicById(QStringLiteral("C"))->index, 5);
        QVERIFY(state.hasCutMusic());

        state.noticeEnded();
        QCOMPARE(store.musicById(QStringLiteral("C"))->index, 2);
        QVERIFY(!state.hasCutMusic());
        QCOMPARE(cutChanged.count(), 2);
        state.noticeEnded(); // nothing waits: nothing happens
        QCOMPARE(cutChanged.count(), 2);
    }

    void cutAfterPasteSurvivesThePendingStep()
    {
        fixture::Library library(QString::fromUtf8(threeRows));
        Store &store = library.store();
        BoardState state(store);
        QVERIFY(state.cut(QStringLiteral("C")));
        QVERIFY(state.paste(QStringLiteral("A")));
        // Before the notice is gone the user cuts another sound.
        QVERIFY(state.cut(QStringLiteral("B")));
        state.noticeEnded();
        // Paste swaps the two positions: C had 5 and A had 9, so C ends at 9 and A at 5. The newer
        // cut of B must not keep the list from catching up, nor be cleared by it.
        QCOMPARE(store.musicById(QStringLiteral("C"))->index, 9);
        QCOMPARE(store.musicById(QStringLiteral("A"))->index, 5);
        QVERIFY(state.hasCutMusic());
        QCOMPARE(state.cutMusic()->id, QStringLiteral("B"));
    }

    void aCutThatLeftTheLibraryIsForgotten_data()
    {
        QTest::addColumn<bool>("deletedHere");
        // Deleted through the board, or by another program behind its back.
        QTest::newRow("deleted by the board") << true;
        QTest::newRow("gone from the table") << false;
    }

    void aCutThatLeftTheLibraryIsForgotten()
    {
        QFETCH(bool, deletedHere);
        fixture::Library library(QString::fromUtf8(threeRows));
        Store &store = library.store();
        BoardState state(store);
        QVERIFY(state.cut(QStringLiteral("B")));
        if (deletedHere) {
            QVERIFY(store.deleteMusic(*store.musicById(QStringLiteral("B"))));
            state.forget(QStringLiteral("B"));
            QVERIFY(!state.hasCutMusic());
            return;
        }
        QVERIFY(fixture::exec(library.path(), QStringLiteral("delete from tb_music where id='B'")));
        // Here only the paste can find out that B is gone. It fails, drops the cut, and leaves the
        // target at 9.
        QVERIFY(!state.paste(QStringLiteral("A")));
        QVERIFY(!state.hasCutMusic());
        QCOMPARE(tableIndex(library, QStringLiteral("A")), 9);
    }

    void aFailedPasteKeepsTheCut()
    {
        fixture::Library library(QString::fromUtf8(threeRows));
        BoardState state(library.store());
        QVERIFY(state.cut(QStringLiteral("C")));
        // An unknown target, unlike a vanished cut sound, keeps the cut for another try. The
        // noticeEnded that follows must not end it either, as no paste is pending.
        QVERIFY(!state.paste(QStringLiteral("gone")));
        state.noticeEnded();
        QCOMPARE(state.cutMusic()->id, QStringLiteral("C"));
        QCOMPARE(state.cutMusic()->index, 5);
    }
};

QTEST_GUILESS_MAIN(TestBoardState)
#include "tst_boardstate.moc"
