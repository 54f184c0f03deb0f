// Hotkeys: the key-position table, the platforms' key codes, and what a key
// press does to playback in and out of edit mode.
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "board/keycodes.h"
#include "board/boardstate.h"
#include "board/keymonitor.h"
#include "playbackfixture.h"
#include "soundfixtures.h"

#include <QHash>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using playback::Library;

class TestKeyMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // SDL reads this variable when its audio starts, so it has to be set before the
        // AudioOutput below is created.
        qputenv("SDL_AUDIODRIVER", "dummy");
        m_output = std::make_unique<AudioOutput>();
        // Two seconds leave room for a sound to be still playing when a test checks it, and for a
        // second one to be opened on top of it.
        m_sound = m_files.make(QStringLiteral("a.wav"),
                               sounds::twoTone(2.0) + QStringList{"-c:a", "pcm_s16le"});
        QVERIFY(!m_sound.isEmpty());
    }

    // Boards are locals of their tests, so no player still holds a reference to the output when it
    // is destroyed here.
    void cleanupTestCase() { m_output.reset(); }

    // The table names each of its 47 keys once and nothing else; where each
    // key sits is checked against the X key codes, which the table keeps
    // apart, and against a few positions of the layout everyone knows.
    void namesEveryKeyCode()
    {
        QStringList expected{QStringLiteral("Space")};
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            expected << QString(QLatin1Char(letter));
        for (int digit = 0; digit <= 9; ++digit)
            expected << QString::number(digit) << QStringLiteral("Pad %1").arg(digit);

        QHash<QString, int> codeOf;
        for (int code = 0; code < 128; ++code) {
            const std::optional<QString> name = keycodes::nameOfCode(code);
            if (!name)
                continue;
            QVERIFY2(!codeOf.contains(*name), qPrintable(QStringLiteral("%1 twice").arg(*name)));
            codeOf.insert(*name, code);
        }
        QStringList named = codeOf.keys();
        named.sort();
        expected.sort();
        QCOMPARE(named, expected);
        for (const QString &name : std::as_const(expected)) {
            const std::optional<quint32> x11 = keycodes::xkbKeycodeOfName(name);
            QVERIFY2(x11, qPrintable(name));
            QCOMPARE(keycodes::codeOfXkbKeycode(*x11), std::optional<int>(codeOf.value(name)));
        }
        const QList<std::pair<int, const char *>> known{
            {0, "A"}, {1, "S"}, {6, "Z"}, {12, "Q"}, {18, "1"}, {29, "0"},
            {49, "Space"}, {82, "Pad 0"}, {92, "Pad 9"},
        };
        for (const auto &[code, name] : known)
            QCOMPARE(keycodes::nameOfCode(code), std::optional<QString>(QString::fromLatin1(name)));
        // Outside the table, whatever the code: no name at all.
        for (int code : {-1, 128, 65535})
            QCOMPARE(keycodes::nameOfCode(code), std::optional<QString>());
    }

    // Each platform's report of the key position leads to the same name; an
    // event without a native code is read by its Qt key.
    void namesThePhysicalKey_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<quint32>("nativeCode");
        QTest::addColumn<QString>("name");
        const QString none; // no name

        // X11 and Wayland: evdev + 8, whatever letter the layout puts there.
        QTest::newRow("xcb A") << "xcb" << int(Qt::Key_Q) << false << 38u << "A";
        QTest::newRow("xcb main-row 2") << "xcb" << int(Qt::Key_2) << false << 11u << "2";
        QTest::newRow("xcb keypad 2") << "xcb" << int(Qt::Key_2) << true << 88u << "Pad 2";
        QTest::newRow("xcb keypad 0") << "xcb" << int(Qt::Key_0) << true << 90u << "Pad 0";
        QTest::newRow("xcb keypad 9") << "xcb" << int(Qt::Key_9) << true << 81u << "Pad 9";
        QTest::newRow("xcb Space") << "xcb" << int(Qt::Key_Space) << false << 65u << "Space";
        QTest::newRow("xcb M") << "xcb" << int(Qt::Key_M) << false << 58u << "M";
        QTest::newRow("xcb Return") << "xcb" << int(Qt::Key_Return) << false << 36u << none;
        QTest::newRow("xcb keypad Enter") << "xcb" << int(Qt::Key_Enter) << true << 104u << none;
        QTest::newRow("xcb F1") << "xcb" << int(Qt::Key_F1) << false << 67u << none;
        QTest::newRow("wayland Z") << "wayland" << int(Qt::Key_Z) << false << 52u << "Z";
        QTest::newRow("wayland-egl 0") << "wayland-egl" << int(Qt::Key_0) << false << 19u << "0";
        // Windows: set-1 scan codes.
        QTest::newRow("windows A") << "windows" << int(Qt::Key_A) << false << 0x1Eu << "A";
        QTest::newRow("windows keypad 2")
            << "windows" << int(Qt::Key_2) << true << 0x50u << "Pad 2";
        QTest::newRow("windows Space")
            << "windows" << int(Qt::Key_Space) << false << 0x39u << "Space";
        QTest::newRow("windows right Ctrl")
            << "windows" << int(Qt::Key_Control) << false << 0x11Du << none;
        // No native code (synthesised, offscreen): Qt's key and the keypad flag.
        QTest::newRow("offscreen A") << "offscreen" << int(Qt::Key_A) << false << 0u << "A";
        QTest::newRow("offscreen 2") << "offscreen" << int(Qt::Key_2) << false << 0u << "2";
        QTest::newRow("offscreen keypad 2")
            << "offscreen" << int(Qt::Key_2) << true << 0u << "Pad 2";
        QTest::newRow("offscreen Space")
            << "offscreen" << int(Qt::Key_Space) << false << 0u << "Space";
        QTest::newRow("offscreen Return")
            << "offscreen" << int(Qt::Key_Return) << false << 0u << none;
        QTest::newRow("xcb synthesised") << "xcb" << int(Qt::Key_K) << false << 0u << "K";
    }
    void namesThePhysicalKey()
    {
        QFETCH(QString, platform);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(quint32, nativeCode);
        QFETCH(QString, name);
        const QKeyEvent event(QEvent::KeyPress, key, keypad ? Qt::KeypadModifier : Qt::NoModifier,
                              nativeCode, 0, 0);
        const std::optional<int> code = keycodes::codeOfEvent(event, platform);
        const std::optional<QString> found = code ? keycodes::nameOfCode(*code) : std::nullopt;
        QCOMPARE(found.has_value(), !name.isEmpty());
        QCOMPARE(found.value_or(QString()), name);
    }

    // Outside edit mode a key plays the first sound bound to it, once per
    // press (also when held down), and is used up.
    void keyPlaysTheFirstBoundSound_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QStringList>("playing");
        QTest::addColumn<bool>("usedUp");

        QTest::newRow("first of two with A") << int(Qt::Key_A) << false << QStringList{"甲"} << true;
        QTest::newRow("main-row 2") << int(Qt::Key_2) << false << QStringList{"二"} << true;
        QTest::newRow("keypad 2") << int(Qt::Key_2) << true << QStringList{"小键盘二"} << true;
        QTest::newRow("lower-case hotkey never matches")
            << int(Qt::Key_B) << false << QStringList() << true;
        // Keys without a name never play, not even the record whose hotkey
        // holds the text older versions gave every such key; they go on to
        // the focused item, which moves the keyboard focus with them.
        for (const auto &[key, label] : std::initializer_list<std::pair<int, const char *>>{
                 {Qt::Key_Return, "Return"}, {Qt::Key_F1, "F1"}, {Qt::Key_Left, "Left"},
                 {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Minus, "minus"}})
            QTest::addRow("key outside the table: %s", label)
                << key << false << QStringList() << false;
        QTest::newRow("keypad Enter outside the table")
            << int(Qt::Key_Enter) << true << QStringList() << false;
    }
    void keyPlaysTheFirstBoundSound()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QStringList, playing);
        QFETCH(bool, usedUp);
        Board board(m_sound, *m_output);
        fixture::ConsoleCapture console;

        QTest::keyClick(board.window(), Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(board.library.playing(board.player), playing);
        QCOMPARE(console.lines.size(), playing.isEmpty() ? 0 : 2); // acted on once
        QCOMPARE(board.keysSeen(), usedUp ? 0 : 1);

        // Holding the key: every repeat starts the sound again.
        if (!playing.isEmpty()) {
            QTRY_VERIFY(board.player.player());
            AudioPlayer *first = board.player.player();
            QKeyEvent repeat(QEvent::KeyPress, key, keypad ? Qt::KeypadModifier : Qt::NoModifier,
                             QString(), true);
            QVERIFY(board.monitor.handleKeyDown(repeat));
            QTRY_VERIFY(board.player.player() != first);
            QCOMPARE(console.lines.size(), 4);
        }
    }

    // Global shortcuts hand a key name over as text: a text outside the table
    // names no key and plays nothing, even when a record holds it.
    void onlyTableNamesPlay()
    {
        Board board(m_sound, *m_output);
        fixture::ConsoleCapture console;
        board.monitor.playHotkey(QStringLiteral("没有匹配的, 需要增加了"));
        board.monitor.playHotkey(QString());
        QCOMPARE(board.library.playing(board.player), QStringList());
        QCOMPARE(console.lines, QStringList());
    }

    void spaceStops()
    {
        Board board(m_sound, *m_output);
        QTest::keyClick(board.window(), Qt::Key_A);
        QTRY_VERIFY(board.player.player() && board.player.player()->isPlaying());

        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_Space);
        QCOMPARE(console.lines, QStringList{"停止播放: 甲"});
        QCOMPARE(board.library.playing(board.player), QStringList());
        QVERIFY(!board.player.player()->isPlaying());
        QTest::keyClick(board.window(), Qt::Key_Space); // nothing playing: still used up, silent
        QCOMPARE(console.lines.size(), 1);
        QCOMPARE(board.keysSeen(), 0);
    }

    // An item the keyboard is on that presses itself with Space (a tile)
    // gets Space instead of the stop; the hotkeys still play.
    void spaceGoesToAnItemThatTakesIt()
    {
        Board board(m_sound, *m_output);
        QQuickItem *focused = board.root->findChild<QQuickItem *>(QStringLiteral("board"));
        focused->setProperty(KeyMonitor::takesSpaceProperty, true);
        QVERIFY(KeyMonitor::takesSpace(focused));
        QVERIFY(!KeyMonitor::takesSpace(nullptr));
        QTest::keyClick(board.window(), Qt::Key_A);
        QCOMPARE(board.library.playing(board.player), QStringList{"甲"});
        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_Space);
        QCOMPARE(board.keysSeen(), 1);
        QCOMPARE(board.library.playing(board.player), QStringList{"甲"});
        QCOMPARE(console.lines, QStringList());

        focused->setProperty(KeyMonitor::takesSpaceProperty, false);
        QTest::keyClick(board.window(), Qt::Key_Space);
        QCOMPARE(board.keysSeen(), 1);
        QCOMPARE(board.library.playing(board.player), QStringList());
    }

    // Qt's own controls take Space where Tab has brought the keyboard; a
    // slider and a plain item do not.
    void qtControlsTakeSpace_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("takes");
        QTest::newRow("button") << QByteArray("Button {}") << true;
        QTest::newRow("switch") << QByteArray("Switch {}") << true;
        QTest::newRow("menu entry") << QByteArray("MenuItem {}") << true;
        QTest::newRow("list") << QByteArray("ComboBox {}") << true;
        QTest::newRow("slider") << QByteArray("Slider {}") << false;
        QTest::newRow("plain item") << QByteArray("Item {}") << false;
    }
    void qtControlsTakeSpace()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, takes);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\n" + item, QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(KeyMonitor::takesSpace(object.get()), takes);
    }

    // Shift with a hotkey plays its sound on top of what plays; the same key
    // without Shift replaces every sound, as always.
    void shiftPlaysOnTop()
    {
        Board board(m_sound, *m_output);
        QTest::keyClick(board.window(), Qt::Key_A);
        QTRY_COMPARE(board.player.playingPlayers().size(), 1);
        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_2, Qt::ShiftModifier);
        QCOMPARE(board.library.playing(board.player), (QStringList{"甲", "二"}));
        QTRY_COMPARE(board.player.playingPlayers().size(), 2);
        QCOMPARE(console.lines.size(), 2);
        QCOMPARE(board.keysSeen(), 0);

        QTest::keyClick(board.window(), Qt::Key_2);
        QCOMPARE(board.library.playing(board.player), QStringList{"二"});
        QTRY_COMPARE(board.player.playingPlayers().size(), 1);
        QCOMPARE(console.lines.filter("播放"), QStringList());
        board.player.stop();
    }

    // In edit mode keys reach the focused field and play nothing.
    void editModePassesKeysOn()
    {
        Board board(m_sound, *m_output);
        board.state.setEditMode(true);
        board.focusField();
        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_A);
        QTest::keyClick(board.window(), Qt::Key_Space);
        QTest::keyClick(board.window(), Qt::Key_2);
        QCOMPARE(board.field()->property("text").toString(), QStringLiteral("a 2"));
        QCOMPARE(console.lines, QStringList());
        QCOMPARE(board.library.playing(board.player), QStringList());
    }

    // Outside edit mode too, a focused text field (the search field) gets
    // the keys and nothing plays; once the focus leaves it, hotkeys play.
    void focusedTextFieldPassesKeysOn()
    {
        Board board(m_sound, *m_output);
        board.focusField();
        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_A);
        QTest::keyClick(board.window(), Qt::Key_Space);
        QTest::keyClick(board.window(), Qt::Key_2);
        QCOMPARE(board.field()->property("text").toString(), QStringLiteral("a 2"));
        QCOMPARE(console.lines, QStringList());
        QCOMPARE(board.library.playing(board.player), QStringList());

        board.root->findChild<QQuickItem *>(QStringLiteral("board"))->forceActiveFocus();
        QTest::keyClick(board.window(), Qt::Key_A);
        QCOMPARE(board.library.playing(board.player), QStringList{"甲"});
        QCOMPARE(board.field()->property("text").toString(), QStringLiteral("a 2"));
    }

    // With a sheet open, the keys that move between and work its controls
    // reach them (Space too, on a control that takes it); every other key
    // still plays.
    void popupTakesTheKeysThatWorkItsControls()
    {
        Board board(m_sound, *m_output);
        QObject *sheet = board.root->findChild<QObject *>(QStringLiteral("sheet"));
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        auto *control = board.root->findChild<QQuickItem *>(QStringLiteral("control"));
        control->forceActiveFocus();
        QTRY_COMPARE(board.root->focusObject(), control);

        const QList<int> working{Qt::Key_Tab, Qt::Key_Space, Qt::Key_Right, Qt::Key_Down,
                                 Qt::Key_Return, Qt::Key_Home, Qt::Key_PageUp};
        for (const int key : working)
            QTest::keyClick(board.window(), Qt::Key(key));
        QTest::keyClick(board.window(), Qt::Key_A);
        QVariantList expected;
        for (const int key : working)
            expected << key;
        QCOMPARE(control->property("keys").toList(), expected);
        QCOMPARE(board.library.playing(board.player), QStringList{"甲"});
        board.player.stop();
    }

    // Which focused items take typing: editable text only.
    void takesTypingOnlyInEditableText_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("takes");
        QTest::newRow("text input") << QByteArray("TextInput {}") << true;
        QTest::newRow("text editor") << QByteArray("TextEdit {}") << true;
        QTest::newRow("read-only input") << QByteArray("TextInput { readOnly: true }") << false;
        QTest::newRow("plain item") << QByteArray("Item {}") << false;
        QTest::newRow("label") << QByteArray("Text { text: \"a\" }") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void takesTypingOnlyInEditableText()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, takes);
        if (item.isEmpty()) {
            // An empty row stands for no focused object. The call has to accept null and answer
            // false.
            QCOMPARE(KeyMonitor::takesTyping(nullptr), takes);
            return;
        }
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n" + item, QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // The object has no window and no focus, so the answer rests on what kind of item it is
        // and whether it can be edited.
        QCOMPARE(KeyMonitor::takesTyping(object.get()), takes);
    }

private:
    // A window whose focused item counts the keys that reach it (modifiers
    // held alone aside), with a text
    // field beside it, a library and the monitor watching the application.
    struct Board
    {
        Board(const QString &sound, AudioOutput &output)
            : library({{"1", "甲", "A", sound},
                       {"2", "乙", "A", sound},
                       {"3", "二", "2", sound},
                       {"4", "小键盘二", "Pad 2", sound},
                       {"5", "小写", "b", sound},
                       {"6", "空格", "Space", sound},
                       {"7", "占位", "没有匹配的, 需要增加了", sound}}),
              state(library.store()), player(library.store(), QString(), output),
              monitor(library.store(), state, player)
        {
            monitor.installKeyMonitor();
            QQmlComponent component(&engine);
            component.setData(
                "import QtQuick\nimport QtQuick.Controls\n"
                "Window { width: 200; height: 100; visible: true\n"
                "  Popup { objectName: \"sheet\"; focus: true\n"
                "    Item { objectName: \"control\"; focus: true; width: 10; height: 10\n"
                "      property bool takesSpace: true\n"
                "      property var keys: []; Keys.onPressed: e => { keys.push(e.key); e.accepted = true } } }\n"
                "  Item { objectName: \"board\"; anchors.fill: parent; focus: true\n"
                "    property int keysSeen: 0\n"
                "    Keys.onPressed: event => { if (![Qt.Key_Shift, Qt.Key_Control, Qt.Key_Alt,\n"
                "                                      Qt.Key_Meta].includes(event.key)) keysSeen++ } }\n"
                "  TextInput { objectName: \"field\"; anchors.fill: parent } }",
                QUrl());
            root.reset(qobject_cast<QQuickWindow *>(component.create()));
            QVERIFY2(root, qPrintable(component.errorString()));
            root->requestActivate();
            QVERIFY(QTest::qWaitForWindowExposed(root.get()));
            QVERIFY(QTest::qWaitForWindowActive(root.get()));
        }
        QQuickWindow *window() const { return root.get(); }
        QQuickItem *field() const { return root->findChild<QQuickItem *>(QStringLiteral("field")); }
        // How many key presses reached the focused item while it was not the field.
        int keysSeen() const
        {
            return root->findChild<QObject *>(QStringLiteral("board"))->property("keysSeen").toInt();
        }
        void focusField()
        {
            field()->forceActiveFocus();
            QCOMPARE(root->focusObject(), field());
        }

        Library library;
        BoardState state;
        BoardPlayer player;
        KeyMonitor monitor;
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> root;
    };

    sounds::Folder m_files;
    QString m_sound;
    // Shared by every Board, which takes it by reference, so it has to outlive them.
    std::unique_ptr<AudioOutput> m_output;
};

// Windows, focus and key events need a GUI application, which this macro creates.
QTEST_MAIN(TestKeyMonitor)
#include "tst_keymonitor.moc"
