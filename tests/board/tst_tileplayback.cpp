/*
 * Checks how clicks on tiles start sounds and move the playing marks. Each test builds a fresh
 * library, hands its store to a player, a board state and the tile actions, then clicks by record
 * id. Results are read in two places: the player's marks and the console lines captured during the
 * click.
 */
#include "libraryfixture.h"
#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/tileactions.h"

#include <QTest>

using fixture::Library;

namespace {

Library makeLibrary()
{
    return Library{
        {1, "A", 1, "哈哈大笑", "A", 0, 0},
        {1, "B", 2, "掌声", "B", 0, 0},
    };
}

bool isPlaying(const BoardPlayer &player, const char *id)
{
    return player.isMarkedPlaying(QLatin1String(id));
}

} // namespace

class TestTilePlayback : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the driver is set before a player exists.
    // A driver already chosen in the environment is kept.
    void initTestCase()
    {
        // No sound card on test machines; the player must still start.
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void clickOnATile_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("plays");
        QTest::newRow("plays outside edit mode") << false << false << true;
        QTest::newRow("does nothing in edit mode") << true << false << false;
        QTest::newRow("Ctrl: plays on top") << false << true << true;
        QTest::newRow("Ctrl: nothing in edit mode") << true << true << false;
    }

    void clickOnATile()
    {
        QFETCH(bool, editMode);
        QFETCH(bool, onTop);
        QFETCH(bool, plays);
        Library library = makeLibrary();
        Store &store = library.store();
        BoardPlayer player(store, library.resourcesWithSounds({"A", "B"}));
        BoardState state(store);
        TileActions playback(store, state, player);
        // The mark is set directly, not by a click, so B's click has an existing mark to move or
        // leave.
        player.marks().set({QStringLiteral("A")}); // A plays already
        state.setEditMode(editMode);
        fixture::ConsoleCapture console;

        if (onTop)
            playback.clickOnTop(QStringLiteral("B"));
        else
            playback.click(QStringLiteral("B"));
        // With a plain click outside edit mode, B gains the mark and A loses it; with Ctrl both
        // hold it; in edit mode only A does.
        QCOMPARE(isPlaying(player, "B"), plays);
        // Only a sound on top leaves the other mark; a plain click moves it.
        QCOMPARE(isPlaying(player, "A"), !plays || onTop);
        QCOMPARE(console.lines.contains(QStringLiteral("音乐路径1: B.wav")), plays);
        player.stop();
    }

    void clickAgainOrOnAnotherTileMovesTheMark()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        BoardPlayer player(store, library.resourcesWithSounds({"A", "B"}));
        BoardState state(store);
        TileActions playback(store, state, player);
        fixture::ConsoleCapture console;

        playback.click(QStringLiteral("A"));
        playback.click(QStringLiteral("A"));
        QVERIFY(isPlaying(player, "A"));
        // Two lines mean the second click started the sound again instead of switching it off.
        QCOMPARE(console.lines.count(QStringLiteral("音乐路径1: A.wav")), 2);
        playback.click(QStringLiteral("B"));
        QVERIFY(!isPlaying(player, "A"));
        QVERIFY(isPlaying(player, "B"));
        // Joined into one string because contains() on the list would match whole lines only,
        // missing the text inside a longer one.
        QVERIFY(!console.lines.join('\n').contains(QStringLiteral("停止播放")));
        player.stop();
    }

    void unknownRecordDoesNothing()
    {
        Library library = makeLibrary();
        Store &store = library.store();
        BoardPlayer player(store, library.resourcesWithSounds({"A", "B"}));
        // Capturing starts before the state and actions are built, so they too must print nothing.
        fixture::ConsoleCapture console;

        BoardState state(store);
        TileActions playback(store, state, player);
        playback.click(QStringLiteral("gone"));
        QVERIFY(console.lines.isEmpty());
        QVERIFY(!isPlaying(player, "A"));
    }
};

QTEST_GUILESS_MAIN(TestTilePlayback)
#include "tst_tileplayback.moc"
