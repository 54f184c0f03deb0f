/*
 * Runs the actions behind a tile's icons on a real library file and compares three things: the
 * returned ActionOutcome, the rows in the SQLite table and the Store's list in memory. Paste and
 * favourite write the table at once, while the list follows only when BoardState::noticeEnded() is
 * called, so many tests look both before and after that call. init() gives each test a new library
 * of four sounds, with state, player and actions built on the same Store. The last two tests
 * replay scripted and random sequences, with NoticeOnScreen deciding when notices end and
 * TableReader reading the table over its own connection.
 */
#include "libraryfixture.h"
#include "library/database.h"
#include "library/store.h"
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/tileactions.h"

#include <QDataStream>
#include <QDir>
#include <QMap>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Two user sounds and a built-in one in category 1, a user sound in 2.
const char *fourRows =
    "insert into tb_music values (1,'U1',1,'掌声','A','bell.wav','#FECF0F','#000000',0,1);"
    "insert into tb_music values (1,'U2',2,'大笑','B','bell.wav','#FF0000','#FFFFFF',1,1);"
    "insert into tb_music values (1,'B1',3,'钟声','C','bell.wav','#00FF00','#000000',0,0);"
    "insert into tb_music values (2,'U3',4,'口哨','D','bell.wav','#0000FF','#FFFFFF',0,1);";

// A trigger is stored in the library file, so it also binds the Store's connection that is already
// open. Every update of a row then aborts, while reading still works; this is how the tests make a
// write fail.
const char *refuseUpdates = "create trigger refuse_updates before update on tb_music "
                            "begin select raise(abort, 'refused'); end;";
const char *refuseDeletes = "create trigger refuse_deletes before delete on tb_music "
                            "begin select raise(abort, 'refused'); end;";

// The ids in list order, which lets a test compare the whole order of the board in one go.
QStringList ids(const Store &store)
{
    QStringList out;
    for (const Music &m : store.musics())
        out.append(m.id);
    return out;
}

} // namespace

// Readable failures for QCOMPARE on outcomes.
char *toString(const ActionOutcome &outcome)
{
    // Gives, for example, "SuccessNotice [title] [text]".
    const QString text =
        QStringLiteral("%1 [%2] [%3]")
            .arg(QString::fromLatin1(
                     QMetaEnum::fromType<ActionOutcome::Kind>().valueToKey(outcome.kind())),
                 outcome.title(), outcome.text());
    // QCOMPARE releases the string with delete[], so it has to come from qstrdup().
    return qstrdup(text.toUtf8().constData());
}

class TestTileActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cutNamesTheCutSound();
    void pasteWithoutCutAsksForOne();
    void cutThenPasteSwapsPositionsLater_data();
    void cutThenPasteSwapsPositionsLater();
    void secondCutWhilePasteIsPending();
    void failedPasteIsReported();
    void favouriteIsWrittenAtOnceAndShownLater_data();
    void favouriteIsWrittenAtOnceAndShownLater();
    void failedFavouriteIsReported_data();
    void failedFavouriteIsReported();
    void deleteAsksOnlyForUserSounds_data();
    void deleteAsksOnlyForUserSounds();
    void confirmedDelete_data();
    void confirmedDelete();
    void failedDeleteIsReported();
    void playPauseStartsAndStops();
    void iconsReachTheirRules_data();
    void iconsReachTheirRules();
    void unknownSoundShowsNothing_data();
    void unknownSoundShowsNothing();
    void sequencesKeepPositionsTrue_data();
    void sequencesKeepPositionsTrue();
    void randomSequencesKeepTheLibraryTrue();

private:
    // Reads the position from the file, not from the Store, so it shows a write the list has not
    // caught up with. The brackets are needed because index is an SQL keyword.
    qint64 tableIndex(const QString &id) const
    {
        return fixture::scalar(
                   m_path, QStringLiteral("select [index] from tb_music where id = '%1'").arg(id))
            .toLongLong();
    }
    // The column name goes into the statement as it is, so pass only the name of an existing
    // integer column.
    qint64 tableInt(const QString &column, const QString &id) const
    {
        return fixture::scalar(
                   m_path,
                   QStringLiteral("select %1 from tb_music where id = '%2'").arg(column, id))
            .toLongLong();
    }
    qint64 rowCount() const
    {
        return fixture::scalar(m_path, QStringLiteral("select count(*) from tb_music"))
            .toLongLong();
    }
    // What the list shows, as a copy that later changes do not touch. An unknown id gives a
    // default Music, so a comparison fails instead of an empty optional being read.
    Music inList(const QString &id) const { return m_store->musicById(id).value_or(Music{}); }

    std::unique_ptr<fixture::ConsoleCapture> m_console;
    std::unique_ptr<fixture::Library> m_library;
    QString m_path;
    QString m_resources;
    // Borrowed from m_library, and null between tests.
    Store *m_store = nullptr;
    std::unique_ptr<BoardState> m_state;
    std::unique_ptr<BoardPlayer> m_player;
    std::unique_ptr<TileActions> m_actions;
};

// Has to happen before init() builds the first BoardPlayer.
void TestTileActions::initTestCase()
{
    // No sound card on a build machine; the player must still start.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

void TestTileActions::init()
{
    // Capture starts before anything else is built and is the last thing to go in cleanup(), so
    // output from setup and teardown is caught too.
    m_console = std::make_unique<fixture::ConsoleCapture>();
    m_library = std::make_unique<fixture::Library>(QString::fromUtf8(fourRows));
    m_path = m_library->path();
    m_store = &m_library->store();
    QCOMPARE(m_store->count(), 4);
    // Long enough to keep playing while a test looks at the marks.
    m_resources = m_library->resourcesWithSounds({QStringLiteral("bell")}, 1);
    // The actions are built last because they refer to the store, the state and the player.
    m_player = std::make_unique<BoardPlayer>(*m_store, m_resources);
    m_state = std::make_unique<BoardState>(*m_store);
    m_actions = std::make_unique<TileActions>(*m_store, *m_state, *m_player);
}

void TestTileActions::cleanup()
{
    // Reverse order of init(): whatever holds a reference goes before the object it refers to.
    m_actions.reset();
    m_player.reset();
    m_state.reset();
    m_store = nullptr;
    m_library.reset();
    m_console.reset();
}

void TestTileActions::cutNamesTheCutSound()
{
    QSignalSpy cutChanged(m_state.get(), &BoardState::cutMusicChanged);
    QCOMPARE(m_actions->cut(QStringLiteral("U1")),
             ActionOutcome::success(QStringLiteral("已剪切: 掌声")));
    QCOMPARE(cutChanged.count(), 1);
    QCOMPARE(m_state->cutMusic()->id, QStringLiteral("U1"));

    // A later cut replaces the first.
    QCOMPARE(m_actions->cut(QStringLiteral("U3")),
             ActionOutcome::success(QStringLiteral("已剪切: 口哨")));
    QCOMPARE(m_state->cutMusic()->id, QStringLiteral("U3"));
    // Cutting only remembers the sound; its row in the table keeps its position.
    QCOMPARE(tableIndex(QStringLiteral("U1")), 1);
}

void TestTileActions::pasteWithoutCutAsksForOne()
{
    QCOMPARE(m_actions->paste(QStringLiteral("U2")),
             ActionOutcome::error(QStringLiteral("请先剪切音效")));
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(tableIndex(QStringLiteral("U2")), 2);
}

// A paste exchanges two positions, and the list runs in position order across both categories. In
// the second row U1 (1) and U3 (4) trade places, giving U3=1, U2=2, B1=3, U1=4.
void TestTileActions::cutThenPasteSwapsPositionsLater_data()
{
    QTest::addColumn<QString>("cutId");
    QTest::addColumn<QString>("targetId");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("orderAfter");

    QTest::newRow("same category") << "U1"
                                   << "U2"
                                   << "已粘贴: 掌声" << QStringList{"U2", "U1", "B1", "U3"};
    QTest::newRow("across categories") << "U1"
                                       << "U3"
                                       << "已粘贴: 掌声" << QStringList{"U3", "U2", "B1", "U1"};
    QTest::newRow("onto a built-in sound") << "U3"
                                           << "B1"
                                           << "已粘贴: 口哨" << QStringList{"U1", "U2", "U3", "B1"};
}

void TestTileActions::cutThenPasteSwapsPositionsLater()
{
    QFETCH(QString, cutId);
    QFETCH(QString, targetId);
    QFETCH(QString, notice);
    QFETCH(QStringList, orderAfter);
    // Both records are copied before anything moves, since the checks below need the old
    // positions.
    const Music cut = inList(cutId);
    const Music target = inList(targetId);

    m_actions->cut(cutId);
    // Set up after the cut, so it counts only what the paste does to the list.
    QSignalSpy listChanged(m_store, &QAbstractItemModel::dataChanged);
    QCOMPARE(m_actions->paste(targetId), ActionOutcome::success(notice));

    // The table has the exchange at once, the list only when the notice goes.
    QVERIFY(m_store->hasWrittenChangesWaiting());
    // Each record now has the position the other one had. The list, checked next, must still show
    // the old one and must not have announced any change.
    QCOMPARE(tableIndex(cutId), target.index);
    QCOMPARE(tableIndex(targetId), cut.index);
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(inList(cutId).index, cut.index);

    m_state->noticeEnded();
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QVERIFY(!m_state->hasCutMusic());
    QCOMPARE(inList(cutId).index, target.index);
    QCOMPARE(inList(targetId).index, cut.index);
    // Each sound stays in its own category.
    QCOMPARE(inList(cutId).type, cut.type);
    // Only the position travels; pasting across categories must not move a sound into the other's
    // category.
    QCOMPARE(inList(targetId).type, target.type);
    QCOMPARE(tableInt(QStringLiteral("type"), cutId), cut.type);
    QCOMPARE(ids(*m_store), orderAfter);
}

// The end of a paste's notice clears the cut that was pasted, but must leave a newer cut alone.
// The first paste gives U1=2 and U2=1; the second puts U3 (4) onto U1 (2), giving U3=2 and U1=4.
void TestTileActions::secondCutWhilePasteIsPending()
{
    m_actions->cut(QStringLiteral("U1"));
    m_actions->paste(QStringLiteral("U2"));
    // Cut again before the paste's notice has gone.
    QCOMPARE(m_actions->cut(QStringLiteral("U3")),
             ActionOutcome::success(QStringLiteral("已剪切: 口哨")));
    m_state->noticeEnded();

    QCOMPARE(inList(QStringLiteral("U1")).index, 2);
    QCOMPARE(inList(QStringLiteral("U2")).index, 1);
    // The new cut is not the pasted one: it is still there to paste.
    QVERIFY(m_state->hasCutMusic());
    QCOMPARE(m_state->cutMusic()->id, QStringLiteral("U3"));
    QCOMPARE(m_actions->paste(QStringLiteral("U1")),
             ActionOutcome::success(QStringLiteral("已粘贴: 口哨")));
    m_state->noticeEnded();

    QCOMPARE(tableIndex(QStringLiteral("U3")), 2);
    QCOMPARE(tableIndex(QStringLiteral("U1")), 4);
    QCOMPARE(ids(*m_store), (QStringList{"U2", "U3", "B1", "U1"}));
}

// The updates are refused only after the cut, so it is the paste that fails. Neither position may
// change, no change may be left waiting for the notice, and the cut must survive so that the user
// can try again.
void TestTileActions::failedPasteIsReported()
{
    m_actions->cut(QStringLiteral("U1"));
    QVERIFY(fixture::exec(m_path, QString::fromLatin1(refuseUpdates)));

    QCOMPARE(m_actions->paste(QStringLiteral("U2")),
             ActionOutcome::error(QStringLiteral("粘贴失败: 掌声")));
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(tableIndex(QStringLiteral("U1")), 1);
    QCOMPARE(tableIndex(QStringLiteral("U2")), 2);
    // Nothing waits for the notice, and the cut can be pasted again.
    m_state->noticeEnded();
    QCOMPARE(ids(*m_store), (QStringList{"U1", "U2", "B1", "U3"}));
    QCOMPARE(m_state->cutMusic()->id, QStringLiteral("U1"));
}

// U1 starts unmarked and goes to 1, U2 starts marked and goes to 0. The built-in sound shows that
// a favourite mark is allowed where deletion is not.
void TestTileActions::favouriteIsWrittenAtOnceAndShownLater_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<qint64>("after");

    QTest::newRow("on") << "U1"
                        << "已收藏: 掌声" << qint64(1);
    QTest::newRow("off") << "U2"
                         << "取消收藏: 大笑" << qint64(0);
    QTest::newRow("built-in on") << "B1"
                                 << "已收藏: 钟声" << qint64(1);
}

void TestTileActions::favouriteIsWrittenAtOnceAndShownLater()
{
    QFETCH(QString, id);
    QFETCH(QString, notice);
    QFETCH(qint64, after);
    // Read before the toggle, as the list must go on showing this value until the notice ends.
    const qint64 before = inList(id).favorite;
    QSignalSpy listChanged(m_store, &QAbstractItemModel::dataChanged);

    QCOMPARE(m_actions->toggleFavorite(id), ActionOutcome::success(notice));
    QVERIFY(m_store->hasWrittenChangesWaiting());
    QCOMPARE(tableInt(QStringLiteral("favorite"), id), after);
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(inList(id).favorite, before);

    m_state->noticeEnded();
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(inList(id).favorite, after);
    // One change that names only the favourite role: the row is neither moved nor announced as
    // wholly changed.
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(listChanged.at(0).at(2).value<QList<int>>(), QList<int>{Store::FavoriteRole});
}

// The text depends on the direction that was tried: U1 fails to gain the mark, U2 fails to lose
// it.
void TestTileActions::failedFavouriteIsReported_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("notice");

    QTest::newRow("on") << "U1"
                        << "收藏失败: 掌声";
    QTest::newRow("off") << "U2"
                         << "取消收藏失败: 大笑";
}

void TestTileActions::failedFavouriteIsReported()
{
    QFETCH(QString, id);
    QFETCH(QString, notice);
    const qint64 before = inList(id).favorite;
    QVERIFY(fixture::exec(m_path, QString::fromLatin1(refuseUpdates)));

    QCOMPARE(m_actions->toggleFavorite(id), ActionOutcome::error(notice));
    // A refused write must leave nothing waiting, or the end of the notice would show a mark the
    // table does not have.
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(tableInt(QStringLiteral("favorite"), id), before);
    m_state->noticeEnded();
    QCOMPARE(inList(id).favorite, before);
}

// A user sound yields a question carrying its title, a built-in one an error straight away.
void TestTileActions::deleteAsksOnlyForUserSounds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<ActionOutcome>("outcome");

    QTest::newRow("user sound") << "U1"
                                << ActionOutcome::confirmDelete(QStringLiteral("确认删除: "),
                                                                QStringLiteral("掌声"));
    QTest::newRow("built-in sound")
        << "B1" << ActionOutcome::error(QStringLiteral("自带音效不支持删除"));
}

void TestTileActions::deleteAsksOnlyForUserSounds()
{
    QFETCH(QString, id);
    QFETCH(ActionOutcome, outcome);

    QCOMPARE(m_actions->requestDelete(id), outcome);
    // Asking deletes nothing.
    QCOMPARE(rowCount(), 4);
    QCOMPARE(m_store->count(), 4);
}

// A successful delete returns the default outcome, so no notice appears. The built-in sound is
// refused here as well: confirmDelete() makes the check itself and does not count on
// requestDelete() having been called first.
void TestTileActions::confirmedDelete_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<ActionOutcome>("outcome");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("user sound") << "U1" << ActionOutcome() << 3;
    QTest::newRow("built-in sound")
        << "B1" << ActionOutcome::error(QStringLiteral("自带音效不支持删除")) << 4;
}

void TestTileActions::confirmedDelete()
{
    QFETCH(QString, id);
    QFETCH(ActionOutcome, outcome);
    QFETCH(int, countAfter);

    QCOMPARE(m_actions->confirmDelete(id), outcome);
    QCOMPARE(rowCount(), countAfter);
    QCOMPARE(m_store->count(), countAfter);
    // The id may be found only if nothing was deleted, that is, if all four records are still
    // there.
    QCOMPARE(m_store->rowOfId(id) >= 0, countAfter == 4);
}

// The list must not drop a record whose row the table kept, so both counts stay at 4.
void TestTileActions::failedDeleteIsReported()
{
    QVERIFY(fixture::exec(m_path, QString::fromLatin1(refuseDeletes)));
    QCOMPARE(m_actions->confirmDelete(QStringLiteral("U1")),
             ActionOutcome::error(QStringLiteral("删除失败: 掌声")));
    QCOMPARE(rowCount(), 4);
    QCOMPARE(m_store->count(), 4);
}

// The same call starts or stops a sound depending on whether that tile holds the playing mark. At
// most one of the two tiles holds it here: starting U3 takes it from U1, and calling again for U3
// stops it.
void TestTileActions::playPauseStartsAndStops()
{
    // The icon only exists in edit mode, where a click on the tile plays nothing.
    m_state->setEditMode(true);
    QCOMPARE(m_actions->playPause(QStringLiteral("U1")), ActionOutcome());
    QVERIFY(m_player->isMarkedPlaying(QStringLiteral("U1")));
    QVERIFY(m_console->lines.contains(QStringLiteral("音乐路径1: bell.wav")));

    // Another tile's icon takes the mark over.
    m_actions->playPause(QStringLiteral("U3"));
    QVERIFY(!m_player->isMarkedPlaying(QStringLiteral("U1")));
    QVERIFY(m_player->isMarkedPlaying(QStringLiteral("U3")));

    // The playing tile's icon stops it.
    m_actions->playPause(QStringLiteral("U3"));
    QVERIFY(!m_player->anyPlaying());
    QVERIFY(m_console->lines.contains(QStringLiteral("停止播放: 口哨")));
}

// Covers the step from an icon's action to its method. An action value that matches no icon, such
// as 99, and a record that is gone must both give None.
void TestTileActions::iconsReachTheirRules_data()
{
    QTest::addColumn<TileAction::Action>("action");
    QTest::addColumn<QString>("id");
    QTest::addColumn<ActionOutcome::Kind>("kind");

    // Pasting needs a cut first, so alone it asks for one.
    QTest::newRow("cut") << TileAction::Cut << "U1" << ActionOutcome::SuccessNotice;
    QTest::newRow("paste without a cut") << TileAction::Paste << "U1" << ActionOutcome::ErrorNotice;
    QTest::newRow("favourite") << TileAction::Favorite << "U1" << ActionOutcome::SuccessNotice;
    QTest::newRow("delete asks first") << TileAction::Delete << "U1" << ActionOutcome::ConfirmDelete;
    QTest::newRow("edit opens the editor") << TileAction::Edit << "U1" << ActionOutcome::OpenEditor;
    QTest::newRow("play shows nothing") << TileAction::Play << "U1" << ActionOutcome::None;
    QTest::newRow("edit of a gone record") << TileAction::Edit << "gone" << ActionOutcome::None;
    QTest::newRow("not an action") << static_cast<TileAction::Action>(99) << "U1"
                                   << ActionOutcome::None;
}

void TestTileActions::iconsReachTheirRules()
{
    QFETCH(TileAction::Action, action);
    QFETCH(QString, id);
    QFETCH(ActionOutcome::Kind, kind);
    // Only the kind is compared; the wording is covered by the tests of the single actions.
    QCOMPARE(m_actions->run(action, id).kind(), kind);
}

// Each row holds the name of a method, which the test calls through the meta-object system.
void TestTileActions::unknownSoundShowsNothing_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action :
         {"cut", "paste", "toggleFavorite", "requestDelete", "confirmDelete", "playPause"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestTileActions::unknownSoundShowsNothing()
{
    // A tile can outlive its record by a frame (deleted, or the library
    // reloaded); its click must then do nothing.
    QFETCH(QString, action);
    // With a sound already cut, paste gets past its "cut something first" error and really meets
    // the unknown id. It also shows that a cut of an unknown id leaves the earlier cut in place.
    m_actions->cut(QStringLiteral("U1"));
    const QString gone = QStringLiteral("gone");
    ActionOutcome outcome;
    // invokeMethod() returns false if no invokable method has this name and signature, so a
    // renamed method fails here instead of being skipped unnoticed.
    QVERIFY(QMetaObject::invokeMethod(m_actions.get(), action.toLatin1().constData(),
                                      Q_RETURN_ARG(ActionOutcome, outcome), Q_ARG(QString, gone)));
    QCOMPARE(outcome, ActionOutcome());
    QVERIFY(!m_store->hasWrittenChangesWaiting());
    QCOMPARE(m_state->cutMusic()->id, QStringLiteral("U1"));
    QCOMPARE(rowCount(), 4);
    QVERIFY(!m_player->anyPlaying());
}

namespace {

// What the table holds for one record: position and favourite mark.
struct Truth
{
    qint64 index = 0;
    qint64 favorite = 0;
    // Lets whole maps of records be compared with ==.
    friend bool operator==(const Truth &, const Truth &) = default;
};

// A second, read-only connection to a library file, as another reader sees it.
class TableReader
{
public:
    explicit TableReader(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~TableReader() { sqlite3_close(m_db); }
    // A copy would close the same connection a second time.
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;

    QMap<QString, Truth> truth() const
    {
        QMap<QString, Truth> rows;
        sqlite3_stmt *stmt = nullptr;
        // If the query cannot be prepared the map stays empty, and a comparison with the expected
        // records then fails. sqlite3_finalize() accepts the null statement left in that case.
        if (sqlite3_prepare_v2(m_db, "select id, [index], favorite from tb_music", -1, &stmt,
                               nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows.insert(QString::fromUtf8(
                                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))),
                            {sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2)});
            }
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // Counts the rows beyond one for each position: 1, 2, 2, 4 gives 4 - 3 = 1. A failed query
    // gives -1, so a check against 0 catches that too.
    qint64 duplicatePositions() const
    {
        sqlite3_stmt *stmt = nullptr;
        qint64 duplicates = -1;
        if (sqlite3_prepare_v2(m_db, "select count(*) - count(distinct [index]) from tb_music",
                               -1, &stmt, nullptr)
                == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            duplicates = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return duplicates;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The list in the same form as TableReader::truth(). Keyed by id, it says nothing about order,
// which listMismatch() checks on its own.
QMap<QString, Truth> listTruth(const Store &store)
{
    QMap<QString, Truth> rows;
    for (const Music &m : store.musics())
        rows.insert(m.id, {m.index, m.favorite});
    return rows;
}

// Empty when the table's positions are unique, the list shows exactly what
// the table holds and, within each category, in the table's order;
// otherwise what differs.
QString listMismatch(const Store &store, const TableReader &table)
{
    // Values first: a missing record, an extra one or a stale position or mark ends the check
    // here.
    if (listTruth(store) != table.truth())
        return QStringLiteral("the list's records differ from the table's");
    // Positions are collected in list order for each category, then tested for rising order.
    // Categories may interleave freely: 1 and 3 in one with 2 in the other is fine. Equal
    // neighbours pass is_sorted(), so the callers ask duplicatePositions() as well.
    QMap<qint64, QList<qint64>> positionsByType;
    for (const Music &m : store.musics())
        positionsByType[m.type].append(m.index);
    for (const QList<qint64> &positions : std::as_const(positionsByType)) {
        if (!std::is_sorted(positions.cbegin(), positions.cend()))
            return QStringLiteral("a category is out of position order");
    }
    return {};
}

// The window's notice as far as the library cares: one at a time, a new one
// ends the one shown, and a success notice's end lets the list catch up.
class NoticeOnScreen
{
public:
    explicit NoticeOnScreen(BoardState &state) : m_state(state) {}
    void show(const ActionOutcome &outcome)
    {
        // Other outcomes, such as None after a delete, leave the notice on screen alone.
        if (outcome.kind() != ActionOutcome::SuccessNotice
            && outcome.kind() != ActionOutcome::ErrorNotice)
            return;
        // The old notice ends before the new one is recorded, so changes waiting on an earlier
        // success reach the list now. The new action has already run by then, against a list that
        // was still behind.
        finish();
        m_shown = outcome.kind();
    }
    void finish()
    {
        // Remembered before m_shown is cleared. Only a success notice lets the list catch up; an
        // error notice, or none at all, ends without a call to the state.
        const bool wasSuccess = m_shown == ActionOutcome::SuccessNotice;
        m_shown = ActionOutcome::None;
        if (wasSuccess)
            m_state.noticeEnded();
    }
    bool isShown() const { return m_shown != ActionOutcome::None; }

private:
    BoardState &m_state;
    ActionOutcome::Kind m_shown = ActionOutcome::None;
};

} // namespace

// In the second row the first paste gives U1=2 and U2=1. U2 is then cut at 1 and pasted onto U3 at
// 4, giving U2=4 and U3=1. The cut has to use the table's 1, as the list still shows U2 at 2.
void TestTileActions::sequencesKeepPositionsTrue_data()
{
    // Steps: "cut X", "paste X", "fav X", "delete X", "end" (the notice on
    // screen times out). Each outcome is shown as the window shows it: a new
    // notice first ends the one still up.
    QTest::addColumn<QString>("steps");
    // Written in order of id, as they come out of a QMap, so B1 stands before U1.
    QTest::addColumn<QString>("positions"); // the table's, afterwards
    QTest::addColumn<QString>("lastNotice");
    QTest::addColumn<qint64>("cutIndex"); // the cut record's position; -1: no cut

    QTest::newRow("second paste onto the same tile before the notice ends")
        << "cut U1; end; paste U2; paste U2; end"
        << "B1=3 U1=1 U2=2 U3=4"
        << "已粘贴: 掌声" << qint64(-1);
    QTest::newRow("the tile just pasted onto is cut and pasted elsewhere")
        << "cut U1; end; paste U2; cut U2; paste U3; end"
        << "B1=3 U1=2 U2=4 U3=1"
        << "已粘贴: 大笑" << qint64(-1);
    QTest::newRow("a deleted cut sound does not paste")
        << "cut U1; end; delete U1; paste U2; end"
        << "B1=3 U2=2 U3=4"
        << "请先剪切音效" << qint64(-1);
    // There is no final "end" here, so the notice of the second cut is still up and the cut is
    // still held. Its position must be 1, the one the paste wrote.
    QTest::newRow("a sound cut while a paste waits has its true position")
        << "cut U1; end; paste U2; cut U2"
        << "B1=3 U1=2 U2=1 U3=4"
        << "已剪切: 大笑" << qint64(1);
    QTest::newRow("a favourite flipped twice before the notice ends")
        << "fav U1; fav U1; end"
        << "B1=3 U1=1 U2=2 U3=4"
        << "取消收藏: 掌声" << qint64(-1);
}

void TestTileActions::sequencesKeepPositionsTrue()
{
    QFETCH(QString, steps);
    QFETCH(QString, positions);
    QFETCH(QString, lastNotice);
    QFETCH(qint64, cutIndex);
    NoticeOnScreen notices(*m_state);
    const TableReader table(m_path);
    QString notice;
    const QStringList stepList = steps.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &step : stepList) {
        // simplified() drops the space left after each semicolon. "end" has no second word, so the
        // id is empty and unused.
        const QStringList words = step.simplified().split(QLatin1Char(' '));
        const QString id = words.value(1);
        ActionOutcome outcome;
        if (words.first() == QLatin1String("cut"))
            outcome = m_actions->cut(id);
        else if (words.first() == QLatin1String("paste"))
            outcome = m_actions->paste(id);
        else if (words.first() == QLatin1String("fav"))
            outcome = m_actions->toggleFavorite(id);
        else if (words.first() == QLatin1String("delete"))
            outcome = m_actions->confirmDelete(id);
        else
            notices.finish();
        // After "end" the outcome is still None, which show() ignores.
        notices.show(outcome);
        // Steps without an outcome keep the previous text, so this ends up as the last notice that
        // was given.
        if (outcome.kind() != ActionOutcome::None)
            notice = outcome.text();
        // Checked after each step, since a later exchange could hide a duplicate that existed for
        // a moment.
        QCOMPARE(table.duplicatePositions(), 0);
    }

    QStringList written;
    const QMap<QString, Truth> truth = table.truth();
    for (auto it = truth.cbegin(); it != truth.cend(); ++it)
        written.append(it.key() + QLatin1Char('=') + QString::number(it->index));
    QCOMPARE(written.join(QLatin1Char(' ')), positions);
    QCOMPARE(notice, lastNotice);
    QCOMPARE(m_state->hasCutMusic() ? m_state->cutMusic()->index : -1, cutIndex);
    // The list owes the table nothing while a notice is up, so the two are compared only if the
    // sequence closed with "end".
    if (stepList.last().trimmed() == QLatin1String("end"))
        QCOMPARE(listMismatch(*m_store, table), QString());
}

void TestTileActions::randomSequencesKeepTheLibraryTrue()
{
    // Random cuts, pastes, favourites, deletes and adds, with notices shown or
    // not and ending at random moments, each run on a fresh copy of the
    // library. After every step the table must hold unique positions and
    // exactly what the acknowledged actions wrote; whenever no notice is up,
    // the list must show the table.
    // A fixed seed, so that a failure repeats on the next run; set
    // VORNELLE_TEST_SEED to try other sequences.
    const quint32 seed = qEnvironmentVariableIsSet("VORNELLE_TEST_SEED")
        ? quint32(qEnvironmentVariableIntValue("VORNELLE_TEST_SEED"))
        : 24u;
    // The one generator runs on through all the runs, so a failure in a late run repeats only when
    // the earlier ones are run too.
    QRandomGenerator random(seed);
    constexpr int runs = 1000;
    constexpr int stepsPerRun = 10;
    // Counts across all runs, so no added id is used twice.
    int added = 0;
    // Nothing plays here: one device, never opened, serves every run.
    AudioOutput::Request unopened;
    unopened.openLater = true;
    AudioOutput output(unopened);

    QTemporaryDir dir;

    for (int run = 0; run < runs; ++run) {
        const QString path = dir.filePath(QStringLiteral("run%1.db").arg(run));
        QVERIFY(fixture::writeLibrary(path, QString::fromUtf8(fourRows)));
        Database db(path);
        Store store(db);
        // Speed only: the test does not need the file to survive a power cut.
        QVERIFY(db.exec("pragma synchronous = off; pragma journal_mode = memory"));
        // Each run has its own player, but they share the one output created above.
        BoardPlayer player(store, m_resources, output);
        BoardState state(store);
        TileActions actions(store, state, player);
        NoticeOnScreen notices(state);
        const TableReader table(path);
        // The model the table is held against. It starts as the file's content and changes only
        // when an action reports success.
        QMap<QString, Truth> expected = table.truth();
        // Ids of deleted sounds stay in the draw, so actions also hit tiles whose record is gone.
        // As a deleted id only moves from one list to the other, there is always something to draw
        // from.
        QStringList gone;
        QStringList log;

        for (int step = 0; step < stepsPerRun; ++step) {
            QStringList known = expected.keys();
            known += gone;
            const QString id = known.at(random.bounded(int(known.size())));
            // Noted before the action runs, because a successful paste concerns the sound that was
            // cut at that moment.
            const QString cutBefore = state.hasCutMusic() ? state.cutMusic()->id : QString();
            ActionOutcome outcome;
            const int kind = random.bounded(7);
            switch (kind) {
            case 0:
                log.append(QStringLiteral("cut ") + id);
                outcome = actions.cut(id);
                if (outcome.kind() == ActionOutcome::SuccessNotice) {
                    // The cut record must carry the position in the table, even while an earlier
                    // paste has not reached the list.
                    QVERIFY2(state.cutMusic()->index == expected.value(id).index,
                             qPrintable(QStringLiteral("seed %1: cut position, after %2")
                                            .arg(seed)
                                            .arg(log.join(QStringLiteral("; ")))));
                }
                break;
            // Two of the seven draws are pastes, the action that moves positions.
            case 1:
            case 2:
                log.append(QStringLiteral("paste ") + id);
                outcome = actions.paste(id);
                if (outcome.kind() == ActionOutcome::SuccessNotice) {
                    // Both ids must still be in the model. This also protects the next line, where
                    // operator[] would quietly insert a missing id.
                    QVERIFY2(expected.contains(cutBefore) && expected.contains(id),
                             qPrintable(QStringLiteral("seed %1: pasted a deleted sound, after %2")
                                            .arg(seed)
                                            .arg(log.join(QStringLiteral("; ")))));
                    // The model makes the same exchange. If a sound is pasted onto itself, the two
                    // are one entry and nothing changes.
                    std::swap(expected[cutBefore].index, expected[id].index);
                }
                break;
            case 3:
                log.append(QStringLiteral("fav ") + id);
                outcome = actions.toggleFavorite(id);
                // A second flip before the list has caught up must start from the table's value;
                // an action that trusted the stale list would write the same mark twice and part
                // from the model.
                if (outcome.kind() == ActionOutcome::SuccessNotice)
                    expected[id].favorite = expected[id].favorite == 0 ? 1 : 0;
                break;
            case 4: {
                log.append(QStringLiteral("delete ") + id);
                // confirmDelete() gives None both for a deleted sound and for an unknown one, so
                // whether the record existed has to be asked beforehand. For a built-in sound the
                // error leaves the model as it is.
                const bool existed = store.rowOfId(id) >= 0;
                outcome = actions.confirmDelete(id);
                if (existed && outcome.kind() == ActionOutcome::None) {
                    expected.remove(id);
                    gone.append(id);
                }
                break;
            }
            case 5: {
                Music music;
                music.id = QStringLiteral("N%1").arg(++added);
                // bounded(2) gives 0 or 1, so the new sound lands in category 1 or 2.
                music.type = 1 + random.bounded(2);
                music.title = music.id;
                music.src = QStringLiteral("bell.wav");
                log.append(QStringLiteral("add ") + music.id);
                // A new sound goes behind the largest position of both categories together and
                // does not fill gaps: with 1, 2 and 4 in use it gets 5. Its favourite mark is
                // expected to be 1.
                qint64 largest = 0;
                for (const Truth &t : std::as_const(expected))
                    largest = std::max(largest, t.index);
                // Adding yields no outcome, so a notice that is up stays up, and the new record
                // joins a list that may still be behind the table.
                QVERIFY(store.addMusic(music));
                expected.insert(music.id, {largest + 1, 1});
                break;
            }
            default:
                log.append(QStringLiteral("end"));
                notices.finish();
                break;
            }
            // The window shows most outcomes; some are still being clicked
            // past when the next action comes.
            if (random.bounded(4) != 0)
                notices.show(outcome);

            // Seed, run and every step so far, enough to replay a failure by hand.
            const QString where = QStringLiteral("seed %1, run %2, after %3")
                                      .arg(seed)
                                      .arg(run)
                                      .arg(log.join(QStringLiteral("; ")));
            QVERIFY2(table.duplicatePositions() == 0,
                     qPrintable(QStringLiteral("duplicate positions; ") + where));
            // Compares all records, so a write to the wrong row is noticed as well as a missing
            // one.
            QVERIFY2(table.truth() == expected,
                     qPrintable(QStringLiteral("the table lost or gained a write; ") + where));
            if (!notices.isShown()) {
                // An outcome that was not shown may have left written changes waiting with no
                // notice to release them, so the list is brought up to date here before it is
                // compared.
                state.noticeEnded(); // as every notice's end does
                const QString mismatch = listMismatch(store, table);
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + QStringLiteral("; ") + where));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestTileActions)

#include "tst_tileactions.moc"
