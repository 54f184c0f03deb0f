// Hotkeys: the key-position table, the platforms' key codes, and what a key
// press does to playback in and out of edit mode.
#include "audio/audiooutput.h"
#include "board/avplayer.h"
#include "board/keycodes.h"
#include "board/keymonitor.h"
#include "playbackfixture.h"
#include "soundfixtures.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using playback::Library;

class TestKeyMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        qputenv("SDL_AUDIODRIVER", "dummy");
        m_output = std::make_unique<AudioOutput>();
        m_sound = m_files.make(QStringLiteral("a.wav"),
                               sounds::twoTone(2.0) + QStringList{"-c:a", "pcm_s16le"});
        QVERIFY(!m_sound.isEmpty());
    }

    void cleanupTestCase() { m_output.reset(); }

    // The whole key table, and a sample of the codes outside it.
    void namesEveryKeyCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        const QList<std::pair<int, const char *>> table{
            {0, "A"},      {1, "S"},      {2, "D"},      {3, "F"},      {4, "H"},
            {5, "G"},      {6, "Z"},      {7, "X"},      {8, "C"},      {9, "V"},
            {11, "B"},     {12, "Q"},     {13, "W"},     {14, "E"},     {15, "R"},
            {16, "Y"},     {17, "T"},     {18, "1"},     {19, "2"},     {20, "3"},
            {21, "4"},     {22, "6"},     {23, "5"},     {25, "9"},     {26, "7"},
            {28, "8"},     {29, "0"},     {31, "O"},     {32, "U"},     {34, "I"},
            {35, "P"},     {37, "L"},     {38, "J"},     {40, "K"},     {45, "N"},
            {46, "M"},     {49, "Space"}, {82, "Pad 0"}, {83, "Pad 1"}, {84, "Pad 2"},
            {85, "Pad 3"}, {86, "Pad 4"}, {87, "Pad 5"}, {88, "Pad 6"}, {89, "Pad 7"},
            {91, "Pad 8"}, {92, "Pad 9"},
        };
        for (const auto &[code, name] : table)
            QTest::addRow("%d", code) << code << QString::fromLatin1(name);
        for (int code :
             {10, 24, 27, 30, 33, 36, 39, 41, 44, 47, 48, 50, 65, 81, 90, 93, 127, 65535})
            QTest::addRow("%d", code) << code << QStringLiteral("没有匹配的, 需要增加了");
    }
    void namesEveryKeyCode()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(keycodes::nameOfCode(code), name);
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
        const QString none = QStringLiteral("没有匹配的, 需要增加了");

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
        QCOMPARE(code ? keycodes::nameOfCode(*code) : keycodes::unknownKeyName(), name);
    }

    // Outside edit mode a key plays the first sound bound to it, once per
    // press (also when held down), and is used up.
    void keyPlaysTheFirstBoundSound_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QStringList>("playing");

        QTest::newRow("first of two with A") << int(Qt::Key_A) << false << QStringList{"甲"};
        QTest::newRow("main-row 2") << int(Qt::Key_2) << false << QStringList{"二"};
        QTest::newRow("keypad 2") << int(Qt::Key_2) << true << QStringList{"小键盘二"};
        QTest::newRow("lower-case hotkey never matches")
            << int(Qt::Key_B) << false << QStringList();
        QTest::newRow("key outside the table") << int(Qt::Key_Return) << false << QStringList();
    }
    void keyPlaysTheFirstBoundSound()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QStringList, playing);
        Board board(m_sound, *m_output);
        fixture::ConsoleCapture console;

        QTest::keyClick(board.window(), Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(board.library.playing(), playing);
        QCOMPARE(console.lines.size(), playing.isEmpty() ? 0 : 2); // acted on once
        QCOMPARE(board.keysSeen(), 0);                              // used up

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

    void spaceStops()
    {
        Board board(m_sound, *m_output);
        QTest::keyClick(board.window(), Qt::Key_A);
        QTRY_VERIFY(board.player.player() && board.player.player()->isPlaying());

        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_Space);
        QCOMPARE(console.lines, QStringList{"停止播放: 甲"});
        QCOMPARE(board.library.playing(), QStringList());
        QVERIFY(!board.player.player()->isPlaying());
        QTest::keyClick(board.window(), Qt::Key_Space); // nothing playing: still used up, silent
        QCOMPARE(console.lines.size(), 1);
        QCOMPARE(board.keysSeen(), 0);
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
        QCOMPARE(board.library.playing(), (QStringList{"甲", "二"}));
        QTRY_COMPARE(board.player.playingPlayers().size(), 2);
        QCOMPARE(console.lines.size(), 2);
        QCOMPARE(board.keysSeen(), 0);

        QTest::keyClick(board.window(), Qt::Key_2);
        QCOMPARE(board.library.playing(), QStringList{"二"});
        QTRY_COMPARE(board.player.playingPlayers().size(), 1);
        QCOMPARE(console.lines.filter("播放"), QStringList());
        board.player.stop();
    }

    // In edit mode keys reach the focused field and play nothing.
    void editModePassesKeysOn()
    {
        Board board(m_sound, *m_output);
        board.library.store().setEditMode(true);
        board.focusField();
        fixture::ConsoleCapture console;
        QTest::keyClick(board.window(), Qt::Key_A);
        QTest::keyClick(board.window(), Qt::Key_Space);
        QTest::keyClick(board.window(), Qt::Key_2);
        QCOMPARE(board.field()->property("text").toString(), QStringLiteral("a 2"));
        QCOMPARE(console.lines, QStringList());
        QCOMPARE(board.library.playing(), QStringList());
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
        QCOMPARE(board.library.playing(), QStringList());

        board.root->findChild<QQuickItem *>(QStringLiteral("board"))->forceActiveFocus();
        QTest::keyClick(board.window(), Qt::Key_A);
        QCOMPARE(board.library.playing(), QStringList{"甲"});
        QCOMPARE(board.field()->property("text").toString(), QStringLiteral("a 2"));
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
            QCOMPARE(KeyMonitor::takesTyping(nullptr), takes);
            return;
        }
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n" + item, QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(KeyMonitor::takesTyping(object.get()), takes);
    }

private:
    // A window whose focused item counts the keys that reach it, with a text
    // field beside it, a library and the monitor watching the application.
    struct Board
    {
        Board(const QString &sound, AudioOutput &output)
            : library({{"1", "甲", "A", sound},
                       {"2", "乙", "A", sound},
                       {"3", "二", "2", sound},
                       {"4", "小键盘二", "Pad 2", sound},
                       {"5", "小写", "b", sound},
                       {"6", "空格", "Space", sound}}),
              player(library.store(), QString(), output), monitor(library.store(), player)
        {
            monitor.installKeyMonitor();
            QQmlComponent component(&engine);
            component.setData(
                "import QtQuick\n"
                "Window { width: 200; height: 100; visible: true\n"
                "  Item { objectName: \"board\"; anchors.fill: parent; focus: true\n"
                "    property int keysSeen: 0; Keys.onPressed: keysSeen++ }\n"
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
        AVPlayer player;
        KeyMonitor monitor;
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> root;
    };

    sounds::Folder m_files;
    QString m_sound;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_MAIN(TestKeyMonitor)
#include "tst_keymonitor.moc"
