#include "../library/libraryfixture.h"
#include "library/database.h"
#include "library/store.h"
#include "board/avplayer.h"
#include "board/tileactions.h"

#include <QDataStream>
#include <QDir>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Two user sounds and a built-in one in category 1, a user sound in 2.
const char *fourRows =
    "insert into tb_music values (1,'U1',1,'掌声','A','bell.wav','#FECF0F','#000000',0,1);"
    "insert into tb_music values (1,'U2',2,'大笑','B','bell.wav','#FF0000','#FFFFFF',1,1);"
    "insert into tb_music values (1,'B1',3,'钟声','C','bell.wav','#00FF00','#000000',0,0);"
    "insert into tb_music values (2,'U3',4,'口哨','D','bell.wav','#0000FF','#FFFFFF',0,1);";

const char *refuseUpdates = "create trigger refuse_updates before update on tb_music "
                            "begin select raise(abort, 'refused'); end;";
const char *refuseDeletes = "create trigger refuse_deletes before delete on tb_music "
                            "begin select raise(abort, 'refused'); end;";

// One second of 8 kHz mono silence, so a sound that is started keeps playing
// while the test looks at the marks.
bool writeSilentWav(const QString &path)
{
    const quint32 samples = 8000;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    wav.append(QByteArray(samples * 2, '\0'));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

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
    const QString text =
        QStringLiteral("%1 [%2] [%3]")
            .arg(QString::fromLatin1(
                     QMetaEnum::fromType<ActionOutcome::Kind>().valueToKey(outcome.kind())),
                 outcome.title(), outcome.text());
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
    void unknownSoundShowsNothing_data();
    void unknownSoundShowsNothing();

private:
    qint64 tableIndex(const QString &id) const
    {
        return fixture::scalar(
                   m_path, QStringLiteral("select [index] from tb_music where id = '%1'").arg(id))
            .toLongLong();
    }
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
    Music inList(const QString &id) const { return m_store->musicById(id).value_or(Music{}); }

    QTemporaryDir m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fixture::ConsoleCapture> m_console;
    QString m_path;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AVPlayer> m_player;
    std::unique_ptr<TileActions> m_actions;
};

void TestTileActions::initTestCase()
{
    // No sound card on a build machine; the player must still start.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(fixture::createLibrary(m_template.filePath(QStringLiteral("library.db")),
                                   QString::fromUtf8(fourRows)));
}

void TestTileActions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Sound")));
    QVERIFY(writeSilentWav(m_dir->filePath(QStringLiteral("Sound/bell.wav"))));
    m_path = m_dir->filePath(QStringLiteral("Vornelle.db"));
    // A copy of the file built once: building one per data row is slow.
    QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("library.db")), m_path));
    m_console = std::make_unique<fixture::ConsoleCapture>();
    m_db = std::make_unique<Database>(m_path);
    m_store = std::make_unique<Store>(*m_db);
    QCOMPARE(m_store->count(), 4);
    m_player = std::make_unique<AVPlayer>(*m_store, m_dir->path());
    m_actions = std::make_unique<TileActions>(*m_store, *m_player);
}

void TestTileActions::cleanup()
{
    m_actions.reset();
    m_player.reset();
    m_store.reset();
    m_db.reset();
    m_console.reset();
    m_dir.reset();
}

void TestTileActions::cutNamesTheCutSound()
{
    QSignalSpy cutChanged(m_store.get(), &Store::cutMusicChanged);
    QCOMPARE(m_actions->cut(QStringLiteral("U1")),
             ActionOutcome::success(QStringLiteral("已剪切: 掌声")));
    QCOMPARE(cutChanged.count(), 1);
    QCOMPARE(m_store->cutMusic()->id, QStringLiteral("U1"));

    // A later cut replaces the first.
    QCOMPARE(m_actions->cut(QStringLiteral("U3")),
             ActionOutcome::success(QStringLiteral("已剪切: 口哨")));
    QCOMPARE(m_store->cutMusic()->id, QStringLiteral("U3"));
    QCOMPARE(tableIndex(QStringLiteral("U1")), 1);
}

void TestTileActions::pasteWithoutCutAsksForOne()
{
    QCOMPARE(m_actions->paste(QStringLiteral("U2")),
             ActionOutcome::error(QStringLiteral("请先剪切音效")));
    QVERIFY(!m_store->isPaste());
    QVERIFY(!m_store->oldMusic());
    QCOMPARE(tableIndex(QStringLiteral("U2")), 2);
}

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
    const Music cut = inList(cutId);
    const Music target = inList(targetId);

    m_actions->cut(cutId);
    QSignalSpy listChanged(m_store.get(), &QAbstractItemModel::dataChanged);
    QCOMPARE(m_actions->paste(targetId), ActionOutcome::success(notice));

    // The table has the exchange at once, the list only when the notice goes.
    QVERIFY(m_store->isPaste());
    QCOMPARE(tableIndex(cutId), target.index);
    QCOMPARE(tableIndex(targetId), cut.index);
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(inList(cutId).index, cut.index);

    m_store->commitPending();
    QVERIFY(!m_store->isPaste());
    QVERIFY(!m_store->hasCutMusic());
    QCOMPARE(inList(cutId).index, target.index);
    QCOMPARE(inList(targetId).index, cut.index);
    // Each sound stays in its own category.
    QCOMPARE(inList(cutId).type, cut.type);
    QCOMPARE(inList(targetId).type, target.type);
    QCOMPARE(tableInt(QStringLiteral("type"), cutId), cut.type);
    QCOMPARE(ids(*m_store), orderAfter);
}

void TestTileActions::secondCutWhilePasteIsPending()
{
    m_actions->cut(QStringLiteral("U1"));
    m_actions->paste(QStringLiteral("U2"));
    // Cut again before the paste's notice has gone.
    QCOMPARE(m_actions->cut(QStringLiteral("U3")),
             ActionOutcome::success(QStringLiteral("已剪切: 口哨")));
    m_store->commitPending();

    QCOMPARE(inList(QStringLiteral("U1")).index, 2);
    QCOMPARE(inList(QStringLiteral("U2")).index, 1);
    // The new cut is not the pasted one: it is still there to paste.
    QVERIFY(m_store->hasCutMusic());
    QCOMPARE(m_store->cutMusic()->id, QStringLiteral("U3"));
    QCOMPARE(m_actions->paste(QStringLiteral("U1")),
             ActionOutcome::success(QStringLiteral("已粘贴: 口哨")));
    m_store->commitPending();

    QCOMPARE(tableIndex(QStringLiteral("U3")), 2);
    QCOMPARE(tableIndex(QStringLiteral("U1")), 4);
    QCOMPARE(ids(*m_store), (QStringList{"U2", "U3", "B1", "U1"}));
}

void TestTileActions::failedPasteIsReported()
{
    m_actions->cut(QStringLiteral("U1"));
    QVERIFY(fixture::exec(m_path, QString::fromLatin1(refuseUpdates)));

    QCOMPARE(m_actions->paste(QStringLiteral("U2")),
             ActionOutcome::error(QStringLiteral("粘贴失败: 掌声")));
    QVERIFY(!m_store->isPaste());
    QCOMPARE(tableIndex(QStringLiteral("U1")), 1);
    QCOMPARE(tableIndex(QStringLiteral("U2")), 2);
    // Nothing waits for the notice, and the cut can be pasted again.
    m_store->commitPending();
    QCOMPARE(ids(*m_store), (QStringList{"U1", "U2", "B1", "U3"}));
    QCOMPARE(m_store->cutMusic()->id, QStringLiteral("U1"));
}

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
    const qint64 before = inList(id).favorite;
    QSignalSpy listChanged(m_store.get(), &QAbstractItemModel::dataChanged);

    QCOMPARE(m_actions->toggleFavorite(id), ActionOutcome::success(notice));
    QVERIFY(m_store->isFavorite());
    QCOMPARE(tableInt(QStringLiteral("favorite"), id), after);
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(inList(id).favorite, before);

    m_store->commitPending();
    QVERIFY(!m_store->isFavorite());
    QCOMPARE(inList(id).favorite, after);
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(listChanged.at(0).at(2).value<QList<int>>(), QList<int>{Store::FavoriteRole});
}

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
    QVERIFY(!m_store->isFavorite());
    QCOMPARE(tableInt(QStringLiteral("favorite"), id), before);
    m_store->commitPending();
    QCOMPARE(inList(id).favorite, before);
}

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
    QCOMPARE(m_store->rowOfId(id) >= 0, countAfter == 4);
}

void TestTileActions::failedDeleteIsReported()
{
    QVERIFY(fixture::exec(m_path, QString::fromLatin1(refuseDeletes)));
    QCOMPARE(m_actions->confirmDelete(QStringLiteral("U1")),
             ActionOutcome::error(QStringLiteral("删除失败: 掌声")));
    QCOMPARE(rowCount(), 4);
    QCOMPARE(m_store->count(), 4);
}

void TestTileActions::playPauseStartsAndStops()
{
    // The icon only exists in edit mode, where a click on the tile plays nothing.
    m_store->setEditMode(true);
    QCOMPARE(m_actions->playPause(QStringLiteral("U1")), ActionOutcome());
    QVERIFY(inList(QStringLiteral("U1")).isPlaying);
    QVERIFY(m_console->lines.contains(QStringLiteral("音乐路径1: bell.wav")));

    // Another tile's icon takes the mark over.
    m_actions->playPause(QStringLiteral("U3"));
    QVERIFY(!inList(QStringLiteral("U1")).isPlaying);
    QVERIFY(inList(QStringLiteral("U3")).isPlaying);

    // The playing tile's icon stops it.
    m_actions->playPause(QStringLiteral("U3"));
    for (const Music &m : m_store->musics())
        QVERIFY2(!m.isPlaying, qPrintable(m.id));
    QVERIFY(m_console->lines.contains(QStringLiteral("停止播放: 口哨")));
}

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
    m_actions->cut(QStringLiteral("U1"));
    const QString gone = QStringLiteral("gone");
    ActionOutcome outcome;
    QVERIFY(QMetaObject::invokeMethod(m_actions.get(), action.toLatin1().constData(),
                                      Q_RETURN_ARG(ActionOutcome, outcome), Q_ARG(QString, gone)));
    QCOMPARE(outcome, ActionOutcome());
    QVERIFY(!m_store->isPaste());
    QVERIFY(!m_store->isFavorite());
    QCOMPARE(m_store->cutMusic()->id, QStringLiteral("U1"));
    QCOMPARE(rowCount(), 4);
    for (const Music &m : m_store->musics())
        QVERIFY(!m.isPlaying);
}

QTEST_GUILESS_MAIN(TestTileActions)

#include "tst_tileactions.moc"
