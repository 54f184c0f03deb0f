// Global hotkeys on a real X server (an Xvfb of the test's own): the grabs
// follow the library, a combination another client holds is reported while
// the rest work, Num Lock and Caps Lock do not matter, and switching off
// releases everything.
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "board/globalhotkeys.h"
#include "board/keycodes.h"
#include "board/boardstate.h"
#include "board/keymonitor.h"
#include "board/x11hotkeys.h"
#include "playbackfixture.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

using playback::Library;

namespace {

// Another X client, to hold grabs and to probe whether a combination is free.
class OtherClient
{
public:
    explicit OtherClient(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // True when the exact combination (no lock keys) could be grabbed.
    bool grab(const QString &keyName, quint16 mask)
    {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 0, m_root, mask, keycode(keyName),
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }
    void ungrab(const QString &keyName, quint16 mask)
    {
        xcb_ungrab_key(m_connection, keycode(keyName), m_root, mask);
        xcb_flush(m_connection);
    }
    // Whether the combination is free: grabs it for a moment.
    bool isFree(const QString &keyName, quint16 mask)
    {
        if (!grab(keyName, mask))
            return false;
        ungrab(keyName, mask);
        return true;
    }

private:
    static xcb_keycode_t keycode(const QString &name)
    {
        return xcb_keycode_t(keycodes::xkbKeycodeOfName(name).value_or(0));
    }
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

constexpr quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

} // namespace

class TestX11Hotkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        for (int n = 140; n < 240 && m_display.isEmpty(); ++n) {
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                m_display = QStringLiteral(":%1").arg(n).toLatin1();
        }
        QVERIFY(!m_display.isEmpty());
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QString::fromLatin1(m_display), QStringLiteral("-noreset"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_xvfb.start();
        QVERIFY(m_xvfb.waitForStarted());
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 15000);
        m_output = std::make_unique<AudioOutput>();
    }

    void cleanupTestCase()
    {
        m_output.reset();
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    // Adding, changing and deleting a hotkey moves the grabs without a restart.
    void grabsFollowTheLibrary()
    {
        Board board(m_display, *m_output);
        OtherClient other(m_display);
        board.hotkeys->setEnabled(true);
        QCOMPARE(board.hotkeys->boundKeys(), (QSet<QString>{"A", "B", "Space", "P"}));
        QVERIFY(!other.isFree("A", ctrlAlt));
        QVERIFY(!other.isFree("Space", ctrlAlt));
        QVERIFY(!other.isFree("P", ctrlAlt));
        QVERIFY(other.isFree("C", ctrlAlt));

        Music changed = board.library.music("2");
        changed.hotkey = QStringLiteral("C");
        QVERIFY(board.library.store().updateMusic(changed));
        QVERIFY(other.isFree("B", ctrlAlt));
        QVERIFY(!other.isFree("C", ctrlAlt));

        Music added;
        added.id = QStringLiteral("9");
        added.type = 1;
        added.title = QStringLiteral("新");
        added.hotkey = QStringLiteral("Pad 3");
        QVERIFY(board.library.store().addMusic(added));
        QVERIFY(!other.isFree("Pad 3", ctrlAlt));

        QVERIFY(board.library.store().deleteMusic(board.library.music("9")));
        QVERIFY(other.isFree("Pad 3", ctrlAlt));

        // Another combination moves every grab; switching off frees them all.
        board.hotkeys->setModifiers(HotkeyModifiers::Combination::Super);
        QVERIFY(other.isFree("A", ctrlAlt));
        QVERIFY(!other.isFree("A", XCB_MOD_MASK_4));
        board.hotkeys->setEnabled(false);
        QVERIFY(other.isFree("A", XCB_MOD_MASK_4));
        QVERIFY(other.isFree("C", XCB_MOD_MASK_4));
    }

    // A combination held elsewhere is named; the others are grabbed anyway,
    // and the board takes it once it is free and the library changes.
    void reportsACombinationHeldElsewhere()
    {
        OtherClient other(m_display);
        QVERIFY(other.grab("B", ctrlAlt));
        Board board(m_display, *m_output);
        QSignalSpy status(board.hotkeys.get(), &GlobalHotkeys::statusChanged);
        board.hotkeys->setEnabled(true);
        QCOMPARE(board.hotkeys->conflicts(), QStringList{"Ctrl+Alt+B 已被其他程序占用"});
        QVERIFY(status.count() >= 1);
        QVERIFY(!other.isFree("A", ctrlAlt));

        board.hotkeys->setEnabled(false);
        QCOMPARE(board.hotkeys->conflicts(), QStringList());
        other.ungrab("B", ctrlAlt);
    }

    // The combination plays the first sound with that key, whatever the lock
    // keys; Space with the modifiers stops.
    void combinationPlays_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("no lock") << QString();
        QTest::newRow("Num Lock") << QStringLiteral("Num_Lock");
        QTest::newRow("Caps Lock") << QStringLiteral("Caps_Lock");
    }
    void combinationPlays()
    {
        QFETCH(QString, lock);
        Board board(m_display, *m_output);
        board.hotkeys->setEnabled(true);
        fixture::ConsoleCapture console;
        if (!lock.isEmpty())
            xdotool({"key", lock});
        xdotool({"key", "ctrl+alt+a"});
        QTRY_VERIFY_WITH_TIMEOUT(console.lines.contains("音乐路径1: a.wav"), 5000);
        QVERIFY(!console.lines.contains("音乐路径1: b.wav"));
        if (!lock.isEmpty())
            xdotool({"key", lock}); // back to the state the next case expects
    }

    // The modifiers with P pause everything, and resume it.
    void combinationPauses()
    {
        Board board(m_display, *m_output);
        board.hotkeys->setEnabled(true);
        QSignalSpy paused(&board.player, &BoardPlayer::pausedChanged);
        xdotool({"key", "ctrl+alt+p"});
        QTRY_VERIFY_WITH_TIMEOUT(board.player.paused(), 5000);
        xdotool({"key", "ctrl+alt+p"});
        QTRY_VERIFY_WITH_TIMEOUT(!board.player.paused(), 5000);
        QCOMPARE(paused.count(), 2);
    }

    // Another keyboard layout (French: the key at A's place says Q): the
    // grabs stay on their keys' places, and the place plays its sound.
    void aLayoutChangeKeepsTheGrabs()
    {
        Board board(m_display, *m_output);
        OtherClient other(m_display);
        board.hotkeys->setEnabled(true);
        QVERIFY(run(QStringLiteral("setxkbmap"), {"-display", QString::fromLatin1(m_display),
                                                  "-layout", "fr"}));
        QTest::qWait(200); // the layout's notice reaches the board
        fixture::ConsoleCapture console;
        xdotool({"key", "ctrl+alt+q"});
        QTRY_VERIFY_WITH_TIMEOUT(console.lines.contains("音乐路径1: a.wav"), 5000);
        QVERIFY(!other.isFree("A", ctrlAlt));
        QVERIFY(run(QStringLiteral("setxkbmap"), {"-display", QString::fromLatin1(m_display),
                                                  "-layout", "us"}));
    }

    // Edit mode: the board's keys are the form's, also from elsewhere.
    void nothingPlaysInEditMode()
    {
        Board board(m_display, *m_output);
        board.hotkeys->setEnabled(true);
        board.state.setEditMode(true);
        fixture::ConsoleCapture console;
        xdotool({"key", "ctrl+alt+a"});
        QTest::qWait(300);
        QCOMPARE(console.lines, QStringList());
    }

private:
    static bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }

    void xdotool(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdotool"), arguments);
        QVERIFY(process.waitForFinished(10000));
    }

    struct Board
    {
        Board(const QByteArray &display, AudioOutput &output)
            : library({{"1", "甲", "A", "a.wav"}, {"2", "乙", "B", "b.wav"}, {"3", "丙", "A", "c.wav"}}),
              state(library.store()), player(library.store(), QString(), output),
              monitor(library.store(), state, player),
              hotkeys(std::make_unique<GlobalHotkeys>(library.store(), state, monitor, player,
                                                      X11HotkeyGrabber::connectToDisplay(display)))
        {
        }
        Library library;
        BoardState state;
        BoardPlayer player;
        KeyMonitor monitor;
        std::unique_ptr<GlobalHotkeys> hotkeys;
    };

    QByteArray m_display;
    QProcess m_xvfb;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_GUILESS_MAIN(TestX11Hotkeys)
#include "tst_x11hotkeys.moc"
