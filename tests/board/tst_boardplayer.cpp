// The sound player: path resolution, console lines, the playing marks it
// clears, and what happens to the earlier sound.
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "playbackfixture.h"
#include "soundfixtures.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using playback::Library;
using playback::Sound;

class TestBoardPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid() && m_resources.isValid());
        // Sounds end in real time on the dummy driver, as on a device.
        qputenv("SDL_AUDIODRIVER", "dummy");
        m_output = std::make_unique<AudioOutput>();
        QVERIFY(m_output->isOpen());

        QVERIFY(QDir(m_resources.path()).mkpath(QStringLiteral("Sound")));
        m_builtin = m_resources.filePath(QStringLiteral("Sound/builtin.ogg"));
        QVERIFY(QFile::copy(m_files.make(QStringLiteral("builtin.ogg"),
                                         sounds::twoTone(0.2) + QStringList{"-c:a", "libvorbis"}),
                            m_builtin));
        m_short = m_files.make(QStringLiteral("short.wav"),
                               sounds::twoTone(0.15) + QStringList{"-c:a", "pcm_s16le"});
        m_long = m_files.make(QStringLiteral("long.mp3"),
                              sounds::twoTone(3.0) + QStringList{"-c:a", "libmp3lame"});
        // Sounds that play together must still be playing when the last of
        // them is ready, however slowly a loaded machine opens it; the dummy
        // driver also runs ahead of the clock.
        m_layer = m_files.make(QStringLiteral("layer.wav"),
                               sounds::twoTone(30.0) + QStringList{"-c:a", "pcm_s16le"});
        QVERIFY(!m_short.isEmpty() && !m_long.isEmpty() && !m_layer.isEmpty());
    }

    void cleanupTestCase() { m_output.reset(); }

    void playResolvesReportsAndMarks_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error"); // empty: the sound plays

        const QString sound = m_resources.path() + QStringLiteral("/Sound/");
        auto mp3 = [this](const QString &name, QStringList args) {
            return m_files.make(name, args + QStringList{"-c:a", "libmp3lame"});
        };

        QTest::newRow("user file") << m_short << m_short << QString();
        QTest::newRow("built-in name") << "builtin.ogg" << m_builtin << QString();
        const QString odd = m_files.path(QStringLiteral("我的 \"笑声\" it's.wav"));
        QFile::copy(m_short, odd);
        QTest::newRow("spaces, Chinese and quotes") << odd << odd << QString();
        QTest::newRow("8 kHz mono")
            << mp3("mono8k.mp3", {"-f", "lavfi", "-i", "sine=f=300:r=8000:d=0.2"})
            << m_files.path("mono8k.mp3") << QString();
        const QString hires = m_files.make("hires.wav", sounds::twoTone(0.2, 96000) +
                                                            QStringList{"-c:a", "pcm_s24le"});
        QTest::newRow("96 kHz 24-bit") << hires << hires << QString();
        const QString six =
            m_files.make("six.wav", {"-f", "lavfi", "-i", "sine=f=500:r=48000:d=0.2", "-ac", "6",
                                     "-c:a", "pcm_s16le"});
        QTest::newRow("6 channels") << six << six << QString();
        const QString one =
            m_files.make("one.wav", {"-f", "lavfi", "-i", "aevalsrc=0.2:s=48000:d=0.1", "-af",
                                     "atrim=end_sample=1", "-c:a", "pcm_s16le"});
        QTest::newRow("one frame") << one << one << QString();
        QFile whole(m_long);
        whole.open(QIODevice::ReadOnly);
        const QString cut = m_files.write("cut.mp3", whole.read(whole.size() / 10));
        QTest::newRow("truncated mp3") << cut << cut << QString();
        const QString film = m_files.make(
            "film.mp4", QStringList{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:d=0.2"} +
                            sounds::twoTone(0.2) + QStringList{"-map", "0:v", "-c:v", "mpeg4"});
        QTest::newRow("video with audio") << film << film << QString();

        QTest::newRow("missing everywhere") << "nowhere.mp3" << sound + "nowhere.mp3"
                                            << "No such file or directory";
        QTest::newRow("empty src") << "" << sound << "Is a directory";
        const QString deleted = m_files.path(QStringLiteral("deleted.wav"));
        // An absolute path is shown and opened as it is, and fails for its own reason.
        QTest::newRow("deleted user file") << deleted << deleted << "No such file or directory";
        const QString loop = m_files.path(QStringLiteral("loop.wav"));
        QFile::link(loop, loop);
        QTest::newRow("symlink loop") << loop << loop << "Too many levels of symbolic links";
        const QString empty = m_files.write("empty.mp3", {});
        QTest::newRow("zero bytes") << empty << empty << "Invalid data found when processing input";
        const QString text = m_files.write("words.mp3", "not a sound at all\n");
        QTest::newRow("text named .mp3")
            << text << text << "Invalid data found when processing input";
        const QString silentFilm =
            m_files.make("silent.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:d=0.2",
                                        "-c:v", "mpeg4"});
        QTest::newRow("no audio stream") << silentFilm << silentFilm << "Stream not found";
    }

    // Click order: mark, then play. A sound that opens keeps its mark until it
    // ends; one that does not prints the error and loses the mark at once.
    void playResolvesReportsAndMarks()
    {
        QFETCH(QString, src);
        QFETCH(QString, path);
        QFETCH(QString, error);
        Library library({{"S1", "那一个", "A", src}, {"S2", "别的", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        QSignalSpy playerChanged(&player, &BoardPlayer::playerChanged);
        fixture::ConsoleCapture console;

        // What the board shows at the moment the sound starts (a sound of one
        // frame may end before the test looks again).
        QStringList playingAtStart;
        QString playerPathAtStart;
        connect(&player, &BoardPlayer::started, this, [&] {
            playingAtStart = library.playing(player);
            playerPathAtStart = player.player() ? player.player()->path() : QString();
        });
        QSignalSpy started(&player, &BoardPlayer::started);
        QSignalSpy failed(&player, &BoardPlayer::failed);
        QSignalSpy finished(&player, &BoardPlayer::finished);

        player.marks().set({"S1"});
        player.play(src);
        // The file is opened off this thread; the press itself returns at once.
        QStringList expected{"音乐路径1: " + src, "音乐路径2: " + path};
        QCOMPARE(console.lines, expected);
        QTRY_VERIFY(started.count() + failed.count() > 0);

        if (!error.isEmpty()) {
            expected.append("play() 错误: " + error);
            QCOMPARE(console.lines, expected);
            QCOMPARE(library.playing(player), QStringList());
            QVERIFY(!player.player());
            QCOMPARE(playerChanged.count(), 0);
            return;
        }
        QCOMPARE(playingAtStart, QStringList{"那一个"});
        QCOMPARE(playerPathAtStart, path);
        QCOMPARE(playerChanged.count(), 1);

        QVERIFY(finished.count() > 0 || finished.wait(5000));
        expected.append("播放结束: 那一个");
        QCOMPARE(console.lines, expected);
        QCOMPARE(library.playing(player), QStringList());
        QVERIFY(player.player()); // the finished player stays
    }

    // A file that does not open leaves the sound before it playing, and
    // that sound keeps its mark.
    void failedPlayLeavesTheEarlierSoundPlaying()
    {
        Library library({{"L", "长的", "A", m_long}, {"X", "坏的", "B", "missing.mp3"}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.marks().set({"L"});
        player.play(m_long);
        QTRY_VERIFY(player.player());
        AudioPlayer *playing = player.player();
        QVERIFY(playing->isPlaying());

        QSignalSpy failed(&player, &BoardPlayer::failed);
        player.marks().set({"X"});
        QCOMPARE(library.playing(player), QStringList{"坏的"}); // the press shows at once
        player.play("missing.mp3");
        QVERIFY(failed.wait(5000));
        QCOMPARE(player.player(), playing);
        QVERIFY(playing->isPlaying());
        QCOMPARE(library.playing(player), QStringList{"长的"});

        fixture::ConsoleCapture console;
        player.stop();
        QCOMPARE(console.lines, QStringList{"停止播放: 长的"});
        QVERIFY(!playing->isPlaying());
    }

    // Stop prints one line per marked record, in list order, clears the
    // marks, silences the sound, and no end notice follows for it.
    void stopClearsEveryMark()
    {
        Library library(
            {{"A", "甲", "A", m_short}, {"B", "乙", "B", m_long}, {"C", "丙", "C", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.marks().set({"B"});
        player.play(m_long);
        QTRY_VERIFY(player.player());
        player.marks().set({"A", "B"});

        fixture::ConsoleCapture console;
        player.stop();
        QCOMPARE(console.lines, (QStringList{"停止播放: 甲", "停止播放: 乙"}));
        QCOMPARE(library.playing(player), QStringList());
        QVERIFY(!player.player()->isPlaying());

        console.lines.clear();
        player.stop(); // Space again: nothing marked, nothing printed
        QCOMPARE(console.lines, QStringList());

        // Sounds end in the order they were started: once a later sound has
        // ended, an end notice for the stopped one would have come already.
        player.marks().set({"C"});
        player.play(m_short);
        QSignalSpy finished(&player, &BoardPlayer::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(console.lines.filter("播放结束"), QStringList{"播放结束: 丙"});
    }

    void endOfPlaybackClearsEveryMark()
    {
        Library library({{"A", "甲", "A", m_short}, {"B", "乙", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.marks().set({"B"});
        player.play(m_short);
        QTRY_VERIFY(player.player());
        player.marks().set({"A", "B"});

        fixture::ConsoleCapture console;
        QSignalSpy finished(player.player(), &AudioPlayer::didFinishPlaying);
        QVERIFY(finished.wait(5000));
        QCOMPARE(console.lines, (QStringList{"播放结束: 甲", "播放结束: 乙"}));
        QCOMPARE(library.playing(player), QStringList());
    }

    // A new sound, or the same one again, replaces the playing one: no stop
    // line, and only the new one reports its end.
    void replacingPrintsNothingForTheOldSound_data()
    {
        QTest::addColumn<bool>("sameSound");
        QTest::newRow("another sound") << false;
        QTest::newRow("same sound again") << true;
    }
    void replacingPrintsNothingForTheOldSound()
    {
        QFETCH(bool, sameSound);
        Library library({{"L", "长的", "A", m_long}, {"S", "短的", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        const QString first = sameSound ? m_short : m_long;
        player.marks().set({QString(sameSound ? "S" : "L")});
        player.play(first);
        QTRY_VERIFY(player.player());
        QPointer<AudioPlayer> old = player.player();

        fixture::ConsoleCapture console;
        player.marks().set({"S"});
        player.play(m_short);
        QTRY_VERIFY(old.isNull()); // released once the new sound is ready
        QCOMPARE(library.playing(player), QStringList{"短的"});
        QSignalSpy finished(player.player(), &AudioPlayer::didFinishPlaying);
        QVERIFY(finished.wait(5000));
        QCOMPARE(console.lines,
                 (QStringList{"音乐路径1: " + m_short, "音乐路径2: " + m_short, "播放结束: 短的"}));
    }

    // A line break inside a file name is escaped: each event stays one line.
    void lineBreakInAPathStaysOnOneLine()
    {
        const QString odd = m_files.path(QStringLiteral("两行\n名字.wav"));
        QVERIFY(QFile::copy(m_short, odd));
        Library library({{"N", "换行", "A", odd}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        fixture::ConsoleCapture console;
        QSignalSpy started(&player, &BoardPlayer::started);
        player.playMusic("N");
        QVERIFY(started.wait(5000));
        QString escaped = odd;
        escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        QCOMPARE(console.lines.mid(0, 2),
                 (QStringList{"音乐路径1: " + escaped, "音乐路径2: " + escaped}));
        player.stop();
    }

    void playMusicMarksThenPlays()
    {
        Library library({{"A", "甲", "A", m_long}, {"B", "乙", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        fixture::ConsoleCapture console;
        player.playMusic("B");
        QCOMPARE(library.playing(player), QStringList{"乙"});
        QTRY_VERIFY(player.player());
        QCOMPARE(player.player()->path(), m_short);
        player.playMusic("no such id");
        QCOMPARE(console.lines.size(), 2);
        QCOMPARE(library.playing(player), QStringList{"乙"});
    }

    // Sounds on top: each keeps its own mark and prints its own end line;
    // the others play on.
    void soundsOnTopEndOnTheirOwn()
    {
        Library library({{"L", "长的", "A", m_layer}, {"S", "短的", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.playMusic("L");
        QTRY_VERIFY(player.player());
        AudioPlayer *first = player.player();
        fixture::ConsoleCapture console;
        QSignalSpy finished(&player, &BoardPlayer::finished);
        player.playMusicOnTop("S");
        QCOMPARE(library.playing(player), (QStringList{"长的", "短的"}));
        QVERIFY(finished.wait(5000));
        QCOMPARE(console.lines.filter("播放"), QStringList{"播放结束: 短的"});
        QCOMPARE(library.playing(player), QStringList{"长的"});
        QVERIFY(first->isPlaying());
        QCOMPARE(player.playingPlayers(), QList<AudioPlayer *>{first});
    }

    // Space stops every sound, one line each; a plain press replaces them
    // all without a line.
    void stopAndPlainPressEndEveryLayer_data()
    {
        QTest::addColumn<bool>("plainPress");
        QTest::newRow("stop") << false;
        QTest::newRow("plain press") << true;
    }
    void stopAndPlainPressEndEveryLayer()
    {
        QFETCH(bool, plainPress);
        Library library({{"A", "甲", "A", m_layer}, {"B", "乙", "B", m_layer}, {"C", "丙", "C", m_layer}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.playMusic("B");
        player.playMusicOnTop("A");
        QTRY_COMPARE(player.playingPlayers().size(), 2);
        const QList<QPointer<AudioPlayer>> layers{player.playingPlayers()[0],
                                                  player.playingPlayers()[1]};
        fixture::ConsoleCapture console;
        if (plainPress) {
            player.playMusic("C");
            QTRY_COMPARE(player.playingPlayers().size(), 1);
            QCOMPARE(library.playing(player), QStringList{"丙"});
            QCOMPARE(console.lines.filter("播放"), QStringList());
            QTRY_VERIFY(layers[0].isNull() && layers[1].isNull());
            player.stop();
            QCOMPARE(console.lines.filter("播放"), QStringList{"停止播放: 丙"});
            return;
        }
        player.stop();
        QCOMPARE(console.lines, (QStringList{"停止播放: 甲", "停止播放: 乙"}));
        QCOMPARE(library.playing(player), QStringList());
        QVERIFY(player.playingPlayers().isEmpty());
        QVERIFY(!m_output->isPlaying(nullptr) && m_output->playing().empty());
    }

    // A ninth sound on top stops the oldest, which loses its mark silently.
    void aNinthSoundOnTopStopsTheOldest()
    {
        QList<Sound> sounds;
        for (int i = 0; i <= AudioOutput::maxVoices; ++i)
            sounds.append({QString::number(i), QStringLiteral("声%1").arg(i), {}, m_layer});
        Library library(sounds);
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.playMusicOnTop("0");
        QTRY_VERIFY(player.player());
        QPointer<AudioPlayer> oldest = player.player();
        for (int i = 1; i < AudioOutput::maxVoices; ++i)
            player.playMusicOnTop(QString::number(i));
        QTRY_COMPARE(player.playingPlayers().size(), AudioOutput::maxVoices);
        fixture::ConsoleCapture console;
        player.playMusicOnTop(QString::number(AudioOutput::maxVoices));
        QTRY_VERIFY(oldest.isNull());
        QCOMPARE(player.playingPlayers().size(), AudioOutput::maxVoices);
        QCOMPARE(int(m_output->playing().size()), AudioOutput::maxVoices);
        QStringList expected;
        for (int i = 1; i <= AudioOutput::maxVoices; ++i)
            expected.append(QStringLiteral("声%1").arg(i));
        QCOMPARE(library.playing(player), expected);
        QCOMPARE(console.lines.filter("播放"), QStringList());
        player.stop();
        QCOMPARE(console.lines.filter("停止播放").size(), AudioOutput::maxVoices);
    }

    // A sound on top that cannot be played takes only its own mark away.
    void failedSoundOnTopLeavesTheOthers()
    {
        Library library({{"L", "长的", "A", m_layer}, {"X", "坏的", "B", "missing.mp3"}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.playMusic("L");
        QTRY_VERIFY(player.player());
        QSignalSpy failed(&player, &BoardPlayer::failed);
        player.playMusicOnTop("X");
        QCOMPARE(library.playing(player), (QStringList{"长的", "坏的"}));
        QVERIFY(failed.wait(5000));
        QCOMPARE(library.playing(player), QStringList{"长的"});
        QVERIFY(player.player()->isPlaying());
        player.stop();
    }

    // The progress fields follow the newest sound from what the device has
    // played, and go back to their starting values when nothing plays.
    void progressFollowsTheNewestSound()
    {
        Library library({{"L", "长的", "A", m_layer}, {"S", "短的", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        QCOMPARE(player.currentTime(), QStringLiteral("00:00"));
        QCOMPARE(player.durationTime(), QStringLiteral("00:00"));
        QSignalSpy progress(&player, &BoardPlayer::progressChanged);
        player.playMusic("L");
        QTRY_VERIFY(player.current() > 0.2);
        QCOMPARE(player.currentId(), QStringLiteral("L"));
        QVERIFY(qAbs(player.duration() - 30.0) < 0.1);
        QCOMPARE(player.durationTime(), QStringLiteral("00:30"));
        QVERIFY(player.current() <= player.player()->position() + 1e-9);
        QVERIFY(player.remainingTime().startsWith(QStringLiteral("-0:")));
        QVERIFY(progress.count() > 1);

        QCOMPARE(player.progressById().keys(), QStringList{"L"});

        player.playMusicOnTop("S");
        QTRY_COMPARE(player.currentId(), QStringLiteral("S"));
        QVERIFY(player.duration() < 0.2);
        // Layered: each sound's tile has its own progress and time left.
        QTRY_COMPARE(player.progressById().keys(), (QStringList{"L", "S"}));
        for (const QString &id : {QStringLiteral("L"), QStringLiteral("S")}) {
            const QVariantMap progress = player.progressById().value(id).toMap();
            const double fraction = progress.value(QStringLiteral("fraction")).toDouble();
            QVERIFY2(fraction >= 0.0 && fraction <= 1.0, qPrintable(id));
            QVERIFY2(progress.value(QStringLiteral("timeLeft")).toString().startsWith(u"-0:"),
                     qPrintable(id));
        }
        QTRY_COMPARE(player.currentId(), QStringLiteral("L")); // S ended, L is newest again
        QCOMPARE(player.progressById().keys(), QStringList{"L"});

        player.stop();
        QCOMPARE(player.current(), 0.0);
        QCOMPARE(player.duration(), 0.0);
        QCOMPARE(player.currentId(), QString());
        QCOMPARE(player.remainingTime(), QString());
        QVERIFY(player.progressById().isEmpty());
        const int after = progress.count();
        QTest::qWait(100);
        QCOMPARE(progress.count(), after); // no polling while nothing plays
    }

    // The countdown a tile shows: whole seconds rounded up, nothing when the
    // length is not known.
    void timeLeftTexts_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0.0 << 3.0 << "-0:03";
        QTest::newRow("a part left") << 2.9 << 3.0 << "-0:01";
        QTest::newRow("the end") << 3.0 << 3.0 << "-0:00";
        QTest::newRow("past the end") << 4.0 << 3.0 << "-0:00";
        QTest::newRow("minutes") << 0.0 << 125.2 << "-2:06";
        QTest::newRow("length not known") << 1.0 << 0.0 << "";
    }
    void timeLeftTexts()
    {
        QFETCH(double, current);
        QFETCH(double, duration);
        QFETCH(QString, text);
        QCOMPARE(BoardPlayer::timeLeftText(current, duration), text);
    }

    void clockTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << "00:00";
        QTest::newRow("part of a second") << 0.9 << "00:00";
        QTest::newRow("minutes") << 125.5 << "02:05";
        QTest::newRow("an hour") << 3600.0 << "60:00";
        QTest::newRow("negative") << -3.0 << "00:00";
    }
    void clockTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(BoardPlayer::clockText(seconds), text);
    }

    // A second press on a sound that plays: a plain sound starts again; one
    // set to stop when pressed again, or a loop, stops (and only it).
    void pressingAgain_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("pressAgainStops");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("forEverySound");
        QTest::addColumn<bool>("stops");
        QTest::newRow("plain: starts again") << false << false << false << false << false;
        QTest::newRow("再按一次停止") << false << true << false << false << true;
        QTest::newRow("a loop") << true << false << false << false << true;
        QTest::newRow("再按一次停止, on top of another")
            << false << true << true << false << true;
        QTest::newRow("再按一次停止 for every sound") << false << false << false << true << true;
    }
    void pressingAgain()
    {
        QFETCH(bool, loop);
        QFETCH(bool, pressAgainStops);
        QFETCH(bool, onTop);
        QFETCH(bool, forEverySound);
        QFETCH(bool, stops);
        Library library({{"L", "长的", "A", m_layer}, {"O", "别的", "B", m_layer}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.setPressAgainStopsAll(forEverySound);
        SoundOptions options;
        options.loop = loop;
        options.pressAgainStops = pressAgainStops;
        player.setOptionsOf(QStringLiteral("L"), options);
        if (onTop) {
            player.playMusic("O");
            QTRY_COMPARE(player.playingPlayers().size(), 1);
            player.playMusicOnTop("L");
            QTRY_COMPARE(player.playingPlayers().size(), 2);
        } else {
            player.playMusic("L");
            QTRY_COMPARE(player.playingPlayers().size(), 1);
        }
        fixture::ConsoleCapture console;
        if (onTop)
            player.playMusicOnTop("L");
        else
            player.playMusic("L");
        if (stops) {
            QCOMPARE(console.lines, QStringList{QStringLiteral("停止播放: 长的")});
            QCOMPARE(library.playing(player), onTop ? QStringList{"别的"} : QStringList{});
            QCOMPARE(player.playingPlayers().size(), onTop ? 1 : 0);
        } else {
            QCOMPARE(console.lines.filter(QStringLiteral("音乐路径1")).size(), 1);
            QCOMPARE(library.playing(player), QStringList{"长的"});
        }
        player.stop();
    }

    // A looping sound plays on past its end until it is stopped.
    void aLoopPlaysUntilStopped()
    {
        Library library({{"S", "短的", "A", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        SoundOptions options;
        options.loop = true;
        player.setOptionsOf(QStringLiteral("S"), options);
        player.playMusic("S");
        QTRY_VERIFY(player.player() && player.player()->isPlaying());
        QSignalSpy finished(player.player(), &AudioPlayer::didFinishPlaying);
        QTRY_VERIFY(player.player()->position() > 0.05);
        QTest::qWait(500); // three times the sound's length
        QCOMPARE(finished.count(), 0);
        QCOMPARE(library.playing(player), QStringList{"短的"});
        QVERIFY(player.current() < 0.16); // how far into the loop
        player.stop();
        QCOMPARE(library.playing(player), QStringList{});
    }

    // The tile shows the trimmed sound's length and the time left of it;
    // the sound plays at its own volume on top of its level.
    void aTrimmedSoundShowsItsLength()
    {
        Library library({{"L", "长的", "A", m_layer}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output,
                        [](const QString &) { return 0.5f; });
        SoundOptions options;
        options.startMs = 1000;
        options.endMs = 3500;
        options.gainDb = -6.0;
        QSignalSpy moved(&player, &BoardPlayer::startPointChanged);
        player.setOptionsOf(QStringLiteral("L"), options);
        player.setOptionsOf(QStringLiteral("L"), options); // the same start: warm-up has it
        QCOMPARE(moved.count(), 1);
        player.playMusic("L");
        QTRY_VERIFY(player.current() > 0.0);
        QVERIFY(qAbs(player.duration() - 2.5) < 1e-9);
        QCOMPARE(player.durationTime(), QStringLiteral("00:02"));
        QVERIFY(qAbs(player.player()->gain() - 0.5f * options.gainFactor()) < 1e-6f);
        QVERIFY(player.remainingTime() == QStringLiteral("-0:03") ||
                player.remainingTime() == QStringLiteral("-0:02"));
        player.stop();
    }

    // Pause holds every sound where it is; resume, a new sound or Stop lets
    // go of it.
    void pauseHoldsTheSounds()
    {
        Library library({{"L", "长的", "A", m_layer}, {"S", "短的", "B", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        QSignalSpy paused(&player, &BoardPlayer::pausedChanged);
        player.playMusic("L");
        QTRY_VERIFY(player.current() > 0.05);
        player.togglePause();
        QVERIFY(player.paused());
        QTest::qWait(100); // the fading period is played out
        const double held = player.player()->position();
        QTest::qWait(200);
        QCOMPARE(player.player()->position(), held);
        QCOMPARE(library.playing(player), QStringList{"长的"});
        player.togglePause();
        QVERIFY(!player.paused());
        QTRY_VERIFY(player.player()->position() > held);

        player.setPaused(true);
        player.playMusicOnTop("S");
        QVERIFY(!player.paused());
        player.setPaused(true);
        player.stop();
        QVERIFY(!player.paused());
        QCOMPARE(paused.count(), 6);
    }

    // The editor's preview: heard without a mark, a console line or the
    // board's sounds stopping; it ends by itself or when asked.
    void previewLeavesTheBoardAlone()
    {
        Library library({{"L", "长的", "A", m_layer}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        player.playMusic("L");
        QTRY_COMPARE(player.playingPlayers().size(), 1);
        fixture::ConsoleCapture console;
        QSignalSpy previewing(&player, &BoardPlayer::previewingChanged);
        SoundOptions options;
        options.startMs = 50;
        player.preview(m_short, options);
        QVERIFY(player.previewing());
        QTRY_VERIFY_WITH_TIMEOUT(!player.previewing(), 5000); // played to its end
        QCOMPARE(console.lines, QStringList());
        QCOMPARE(library.playing(player), QStringList{"长的"});
        QCOMPARE(player.playingPlayers().size(), 1);

        options.loop = true;
        player.preview(m_short, options);
        QTest::qWait(300);
        QVERIFY(player.previewing());
        // A sound of the board replacing the others leaves the preview on.
        player.playMusic("L");
        QTRY_COMPARE(console.lines.filter(QStringLiteral("音乐路径1")).size(), 1);
        QTest::qWait(300);
        QVERIFY(player.previewing());
        QCOMPARE(player.playingPlayers().size(), 1);
        QVERIFY(m_output->isPlaying(m_output->playing().front()));
        QCOMPARE(m_output->playing().size(), size_t(2));
        console.lines.clear();
        player.stopPreview();
        QVERIFY(!player.previewing());
        QCOMPARE(previewing.count(), 4);
        QCOMPARE(console.lines, QStringList());
        player.stop();
    }

    // The board leaves its device closed until its window is up; a sound
    // asked for before that opens it and plays as usual.
    void firstSoundOpensADeviceLeftForLater()
    {
        m_output.reset(); // the dummy driver has one device
        m_output = std::make_unique<AudioOutput>(AudioOutput::Request{.openLater = true});
        QVERIFY(!m_output->isOpen());
        QCOMPARE(m_output->rate(), 0);

        Library library({{"S", "短的", "A", m_short}});
        BoardPlayer player(library.store(), m_resources.path(), *m_output);
        fixture::ConsoleCapture console;
        player.playMusic("S");
        QVERIFY(m_output->isOpen());
        QCOMPARE(m_output->rate(), 48000);
        QTRY_VERIFY(player.player() && player.player()->isPlaying());
        QSignalSpy finished(player.player(), &AudioPlayer::didFinishPlaying);
        QVERIFY(finished.wait(5000));
        QCOMPARE(console.lines.last(), QStringLiteral("播放结束: 短的"));

        m_output->open(); // already open: nothing changes
        QVERIFY(m_output->isOpen());
    }

private:
    sounds::Folder m_files;
    QTemporaryDir m_resources;
    QString m_builtin, m_short, m_long, m_layer;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_GUILESS_MAIN(TestBoardPlayer)
#include "tst_boardplayer.moc"
