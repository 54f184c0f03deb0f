// What the command line asks for, and which mistakes are bad usage (exit 2).
#include "command/commandline.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using commandline::Action;

// The first three pairs of functions call the commandline functions directly in this process,
// while the last one starts the built program as a child. Each function with a _data twin runs
// once per row, so a new case is usually one more row. The rows leave out the program's name, and
// the in-process test functions put it in front.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the arguments, then the three fields expected of the parsed command. Rows that
    // expect BadUsage also expect what to be empty and json to be false, so a refused command line
    // carries no half-read values.
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("json");

        QTest::newRow("nothing: the board") << QStringList{} << Action::RunBoard << "" << false;
        QTest::newRow("play an id") << QStringList{"play", "101"} << Action::Play << "101" << false;
        QTest::newRow("play a key name with a space")
            << QStringList{"play", "Pad 1"} << Action::Play << "Pad 1" << false;
        // After -- nothing is an option any more: --json becomes the sound to play and json stays
        // false.
        QTest::newRow("play a title that looks like an option after --")
            << QStringList{"play", "--", "--json"} << Action::Play << "--json" << false;
        QTest::newRow("stop") << QStringList{"stop"} << Action::Stop << "" << false;
        QTest::newRow("list") << QStringList{"list"} << Action::List << "" << false;
        QTest::newRow("list --json") << QStringList{"list", "--json"} << Action::List << "" << true;
        // The option may stand on either side of the command word, with the same result.
        QTest::newRow("--json first") << QStringList{"--json", "list"} << Action::List << "" << true;
        QTest::newRow("quit") << QStringList{"quit"} << Action::Quit << "" << false;
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << "" << false;
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << "" << false;
        QTest::newRow("play without a sound")
            << QStringList{"play"} << Action::BadUsage << "" << false;
        // An empty word counts as no sound at all, though the number of arguments is right.
        QTest::newRow("play with an empty sound")
            << QStringList{"play", ""} << Action::BadUsage << "" << false;
        // An unquoted title arrives as two words and is refused instead of being joined, while
        // "Pad 1" above is a single argument.
        QTest::newRow("play with two words")
            << QStringList{"play", "a", "b"} << Action::BadUsage << "" << false;
        QTest::newRow("stop with an argument")
            << QStringList{"stop", "now"} << Action::BadUsage << "" << false;
        QTest::newRow("quit with an argument")
            << QStringList{"quit", "now"} << Action::BadUsage << "" << false;
        // The option is a known one, but play does not take it. The row expects json to be false
        // even though --json was given.
        QTest::newRow("--json with play")
            << QStringList{"play", "A", "--json"} << Action::BadUsage << "" << false;
        QTest::newRow("unknown command") << QStringList{"jump"} << Action::BadUsage << "" << false;
        QTest::newRow("unknown option")
            << QStringList{"list", "--yaml"} << Action::BadUsage << "" << false;
    }
    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, what);
        QFETCH(bool, json);
        // The first element stands for the program's name, as in a real argument list, so "list
        // --json" is parsed from three strings.
        const commandline::Command command =
            commandline::parse(QStringList{"vornelle"} + arguments);
        QCOMPARE(command.action, action);
        QCOMPARE(command.what, what);
        QCOMPARE(command.json, json);
        // Checks both directions: bad usage has to bring an error text, and a good command line
        // must not have one.
        QCOMPARE(command.error.isEmpty(), action != Action::BadUsage);
    }

    // Commands need no display; the platform's own options still start the window.
    void tellsCommandsFromTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("command");
        QTest::newRow("bare") << QStringList{} << false;
        QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"} << false;
        QTest::newRow("-style Fusion") << QStringList{"-style", "Fusion"} << false;
        // Started at login: the board itself, hidden.
        QTest::newRow("--background") << QStringList{"--background"} << false;
        QTest::newRow("quit") << QStringList{"quit"} << true;
        QTest::newRow("play") << QStringList{"play", "A"} << true;
        // The value after -platform must not be taken for the command word. The search goes on
        // past xcb and finds list.
        QTest::newRow("-platform then list") << QStringList{"-platform", "xcb", "list"} << true;
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-v") << QStringList{"-v"} << true;
        // An unknown word still counts as a command, so a mistyped one does not open the window.
        // The parser reports such words as bad usage, as the "jump" row above shows.
        QTest::newRow("typo") << QStringList{"plya"} << true;
    }
    void tellsCommandsFromTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, command);
        // Owns the bytes that argv points into, so it has to outlive the call to isCommand and
        // must be filled completely before any pointer is taken.
        QList<QByteArray> storage{"vornelle"};
        for (const QString &argument : arguments)
            storage.append(argument.toUtf8());
        std::vector<char *> argv;
        // Iterates by reference because data() has to point into storage itself; with a copy the
        // pointer would dangle after each round.
        for (QByteArray &word : storage)
            argv.push_back(word.data());
        // The array has no closing null pointer, so the count alone marks its end: "-platform xcb
        // list" gives 4 with the program's name.
        QCOMPARE(commandline::isCommand(int(argv.size()), argv.data()), command);
    }

    // A window needs an X or Wayland display, or a platform named outright
    // (offscreen in tests); empty variables count as unset.
    void findsAGraphicalSession_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("found");
        QTest::newRow("nothing") << QStringList{} << QStringList{} << false;
        QTest::newRow("empty variables")
            << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="} << QStringList{}
            << false;
        QTest::newRow("only other variables")
            << QStringList{"HOME=/root", "XDG_SESSION_TYPE=tty"} << QStringList{} << false;
        QTest::newRow("X") << QStringList{"DISPLAY=:0"} << QStringList{} << true;
        QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{}
                                 << true;
        QTest::newRow("offscreen")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{} << true;
        QTest::newRow("-platform offscreen")
            << QStringList{} << QStringList{"-platform", "offscreen"} << true;
        // The option alone names no platform, so it does not count as a session.
        QTest::newRow("-platform without a value")
            << QStringList{} << QStringList{"-platform"} << false;
    }
    void findsAGraphicalSession()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, found);
        // Starts empty instead of copying the system's variables; otherwise a DISPLAY in the shell
        // that runs the tests would make the "nothing" row fail.
        QProcessEnvironment variables;
        // Cuts at the first equals sign only, and the value runs to the end of the entry.
        // "DISPLAY=" therefore gives the name DISPLAY with an empty value, which is what the
        // "empty variables" row needs.
        for (const QString &entry : environment)
            variables.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        QCOMPARE(commandline::hasGraphicalSession(QStringList{"vornelle"} + arguments, variables),
                 found);
    }

    // The command speaks the reader's language, as the window does, in every
    // line: its help, its bad-usage errors, and what it says when it cannot
    // reach a board (here there is no session bus to reach one through).
    void speaksTheReadersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");
        // Four locales with four command lines each make 16 runs of the program. Only zh expects
        // Chinese; C and de_DE both expect English, which is the fallback for a language without a
        // translation.
        for (const QString locale : {"en_US.UTF-8", "zh_CN.UTF-8", "C.UTF-8", "de_DE.UTF-8"}) {
            const bool zh = locale.startsWith(u"zh");
            QTest::addRow("%s: --help", qPrintable(locale))
                << locale << QStringList{"--help"} << 0
                << (zh ? "用法：vornelle [选项]" : "Usage: vornelle [options]");
            // Well-formed but impossible to carry out, hence exit code 1; the two mistakes below
            // are bad usage and give 2.
            QTest::addRow("%s: play, no board to reach", qPrintable(locale))
                << locale << QStringList{"play", "applause"} << 1
                << (zh ? "vornelle: 没有 D-Bus 会话总线，无法联系音效板"
                       : "vornelle: No D-Bus session bus: cannot reach the board");
            QTest::addRow("%s: unknown command", qPrintable(locale))
                << locale << QStringList{"jump"} << 2
                << (zh ? "vornelle: 未知的命令：jump" : "vornelle: Unknown command: jump");
            // The message names the option without its dashes: --yaml is reported as yaml.
            QTest::addRow("%s: unknown option", qPrintable(locale))
                << locale << QStringList{"list", "--yaml"} << 2
                << (zh ? "vornelle: 未知的选项：yaml" : "vornelle: Unknown option: yaml");
        }
    }
    void speaksTheReadersLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        // The directory exists but nothing in it listens, so the bus address below leads to a
        // socket that is not there. It must live until the child has finished.
        const QTemporaryDir nowhere;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so one left over from the
        // tester's shell would override the row's locale. Without the two display variables the
        // child also shows that these commands need no window.
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), locale);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("bus")));
        QProcess command;
        command.setProcessEnvironment(environment);
        // The program's path comes from the environment, so VORNELLE_COMMAND has to be set for
        // this test. If it is not, nothing starts and the wait below fails.
        command.start(qEnvironmentVariable("VORNELLE_COMMAND"), arguments);
        QVERIFY(command.waitForFinished(30000));
        QCOMPARE(command.exitCode(), exitCode);
        // Help and errors may go to different streams. Both are joined, so the checks look at
        // every line the program wrote, wherever it went.
        const QString said = QString::fromUtf8(command.readAllStandardOutput()
                                               + command.readAllStandardError());
        QVERIFY2(said.contains(expected), qPrintable(said));
        // Not a word of the other language: Chinese readers read no English
        // sentence of ours, and the others no Chinese at all.
        static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
        // The Han check covers the whole output, while the Chinese side can only look for two
        // sample English words, because the program's name and the arguments it repeats are in
        // Latin letters anyway.
        if (!locale.startsWith(u"zh"))
            QVERIFY2(!han.match(said).hasMatch(), qPrintable(said));
        else
            QVERIFY2(!said.contains(QLatin1String("Usage")) && !said.contains(QLatin1String("Displays")),
                     qPrintable(said));
    }
};

// A core application without a GUI is enough, so the tests themselves run without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
