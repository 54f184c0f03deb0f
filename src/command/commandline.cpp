#include "commandline.h"

#include "boardbus.h"
#include "common/interfacelanguage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace commandline {
namespace {

void configure(QCommandLineParser &parser)
{
    // What the parser knows; the help text is our own (helpText()), so that
    // every line of it is in the reader's language.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("json"), QString()});
    parser.addOption({QStringLiteral("background"), QString()});
    parser.addPositionalArgument(QStringLiteral("command"), QString());
}

// How many columns a text takes in a terminal: Chinese characters take two.
qsizetype columnsOf(const QString &text)
{
    qsizetype columns = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x2e80 && u <= 0xa4cf) || (u >= 0xac00 && u <= 0xd7a3)
                          || (u >= 0xf900 && u <= 0xfaff) || (u >= 0xff00 && u <= 0xff60);
        columns += wide ? 2 : 1;
    }
    return columns;
}

// Rows of "  <left>  <right>", the right-hand texts lined up.
QString table(const QList<std::pair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &[left, right] : rows)
        width = std::max(width, columnsOf(left));
    QString text;
    for (const auto &[left, right] : rows)
        text += QStringLiteral("  ") + left + QString(width - columnsOf(left) + 2, u' ') + right
                + QLatin1Char('\n');
    return text;
}

void printErr(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("vornelle: ") + text + QLatin1Char('\n')), stderr);
}

void printOut(const QString &text)
{
    // Always UTF-8, whatever the locale, so scripts read the same bytes everywhere.
    std::fputs(text.toUtf8().constData(), stdout);
}

// Waits until someone owns the board's name, up to a timeout.
bool waitForBoard(QDBusConnection bus, int timeoutMs)
{
    QDBusServiceWatcher watcher(boardbus::serviceName(), bus,
                                QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    // The watcher is connected before the name is checked. The other way round, a board that
    // registered between the two steps would be missed and the wait would run to its timeout.
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (bus.interface()->isServiceRegistered(boardbus::serviceName()))
        return true;
    loop.exec();
    // The loop ends on registration and on timeout alike, so the name is asked for again to tell
    // them apart.
    return bus.interface()->isServiceRegistered(boardbus::serviceName());
}

// Starts the board in the background, detached from our terminal, and waits
// for it to take its name.
bool startBoard(QDBusConnection bus)
{
    QProcess board;
    // This same program without arguments: isCommand() is then false and main() goes on to the
    // board's executable.
    board.setProgram(QCoreApplication::applicationFilePath());
    // The board outlives this command. If it kept our standard output, a pipe reading the result
    // of list would not see its end until the board quit.
    board.setStandardInputFile(QProcess::nullDevice());
    board.setStandardOutputFile(QProcess::nullDevice());
    board.setStandardErrorFile(QProcess::nullDevice());
    if (!board.startDetached())
        return false;
    return waitForBoard(bus, 20000);
}

// A category's name as the board stores it, in the reader's language (the
// window's sidebar says the same).
QString categoryLabel(const QString &stored)
{
    return QCoreApplication::translate("Category", stored.toUtf8().constData());
}

// A sound's options as the board's ListOptions gives them (a board from
// before options gives none: the entry then has no "options").
QJsonValue optionsJson(const QVariant &options)
{
    if (!options.isValid())
        return QJsonValue::Undefined;
    QVariantMap map = options.canConvert<QDBusArgument>()
                          ? qdbus_cast<QVariantMap>(options.value<QDBusArgument>())
                          : options.toMap();
    QJsonObject object = QJsonObject::fromVariantMap(map);
    if (!object.contains(QStringLiteral("endMs")))
        object.insert(QStringLiteral("endMs"), QJsonValue::Null);
    return object;
}

int printList(const QDBusMessage &reply, const QVariantMap &options, bool json)
{
    const QList<SoundListing> sounds =
        qdbus_cast<QList<SoundListing>>(reply.arguments().value(0));
    if (json) {
        QJsonArray array;
        for (const SoundListing &sound : sounds) {
            QJsonObject entry{{QStringLiteral("category"), categoryLabel(sound.category)},
                              {QStringLiteral("title"), sound.title},
                              {QStringLiteral("hotkey"), sound.hotkey},
                              {QStringLiteral("id"), sound.id}};
            if (const QJsonValue shaped = optionsJson(options.value(sound.id));
                !shaped.isUndefined())
                entry.insert(QStringLiteral("options"), shaped);
            array.append(entry);
        }
        printOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return Success;
    }
    for (const SoundListing &sound : sounds) {
        printOut(QStringList{categoryLabel(sound.category), sound.title, sound.hotkey, sound.id}
                     .join(QLatin1Char('\t'))
                 + QLatin1Char('\n'));
    }
    return Success;
}

// Asks the running board to end and waits until it has let go of its name,
// so that whatever comes next finds no board. None running is a failure,
// as for a stop that reaches no board; nothing is started to be ended.
int quitBoard(QDBusConnection bus)
{
    if (!bus.interface()->isServiceRegistered(boardbus::serviceName())) {
        printErr(QCoreApplication::translate("Command", "没有运行中的音效板"));
        return Failure;
    }
    QDBusServiceWatcher watcher(boardbus::serviceName(), bus,
                                QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    const QDBusMessage reply = boardbus::callBoard(bus, QStringLiteral("Quit"));
    // A board that left before its answer went out has still done as asked.
    if (reply.type() == QDBusMessage::ErrorMessage
        && bus.interface()->isServiceRegistered(boardbus::serviceName())) {
        printErr(QCoreApplication::translate("Command", "音效板没有应答（%1）").arg(reply.errorMessage()));
        return Failure;
    }
    // Taking its devices away from the audio server takes a moment.
    constexpr int leaveTimeoutMs = 20000;
    QTimer::singleShot(leaveTimeoutMs, &loop, &QEventLoop::quit);
    if (bus.interface()->isServiceRegistered(boardbus::serviceName()))
        loop.exec();
    if (bus.interface()->isServiceRegistered(boardbus::serviceName())) {
        printErr(QCoreApplication::translate("Command", "音效板已收到退出请求，但仍在运行"));
        return Failure;
    }
    return Success;
}

} // namespace

Command parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    configure(parser);
    Command command;
    if (!parser.parse(arguments)) {
        command.action = Action::BadUsage;
        // The parser's own words are not in the reader's language.
        const QStringList unknown = parser.unknownOptionNames();
        command.error =
            unknown.isEmpty()
                ? parser.errorText()
                : QCoreApplication::translate("Command", "未知的选项：%1").arg(unknown.join(u' '));
        return command;
    }
    if (parser.isSet(QStringLiteral("help")))
        return {Action::Help, {}, false, {}};
    if (parser.isSet(QStringLiteral("version")))
        return {Action::Version, {}, false, {}};
    const QStringList words = parser.positionalArguments();
    const bool json = parser.isSet(QStringLiteral("json"));
    const QString verb = words.value(0);
    auto bad = [](const QString &why) { return Command{Action::BadUsage, {}, false, why}; };

    if (words.isEmpty())
        command.action = Action::RunBoard;
    else if (verb == QLatin1String("play") && words.size() == 2 && !words.at(1).isEmpty())
        command = {Action::Play, words.at(1), false, {}};
    else if (verb == QLatin1String("play"))
        return bad(
            QCoreApplication::translate("Command", "play 需要一个参数：音效的编号、按键名或标题"));
    else if (verb == QLatin1String("stop") && words.size() == 1)
        command.action = Action::Stop;
    else if (verb == QLatin1String("list") && words.size() == 1)
        command.action = Action::List;
    else if (verb == QLatin1String("quit") && words.size() == 1)
        command.action = Action::Quit;
    else if (verb == QLatin1String("stop") || verb == QLatin1String("list")
             || verb == QLatin1String("quit"))
        return bad(QCoreApplication::translate("Command", "%1 不需要参数").arg(verb));
    else
        return bad(QCoreApplication::translate("Command", "未知的命令：%1").arg(verb));
    if (json && command.action != Action::List)
        return bad(QCoreApplication::translate("Command", "--json 只用于 list"));
    command.json = json;
    return command;
}

bool isCommand(int argc, char *argv[])
{
    // Anything beyond the program's name, except the platform's own options
    // (-platform xcb, -style ...), which only the window understands.
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (!word.startsWith('-'))
            return true;
        if (word == "-h" || word == "--help" || word == "-help" || word == "-v"
            || word == "--version" || word == "-version" || word == "--json" || word == "-json")
            return true;
        // A Qt option takes the next word as its value.
        if (word == "-platform" || word == "-style" || word == "-display" || word == "-qwindowgeometry"
            || word == "-qwindowtitle" || word == "-qwindowicon" || word == "-platformpluginpath"
            || word == "-platformtheme" || word == "-plugin" || word == "-session")
            ++i;
    }
    // Options not recognised above do not make a command; they are left to the board.
    return false;
}

bool hasGraphicalSession(const QStringList &arguments, const QProcessEnvironment &environment)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!environment.value(QLatin1String(name)).isEmpty())
            return true;
    }
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-platform") && !arguments.at(i + 1).isEmpty())
            return true;
    }
    return false;
}

QString noGraphicalSessionText()
{
    return QCoreApplication::translate(
        "Command", "找不到图形会话（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），无法打开音效板窗口");
}

QString helpText()
{
    const auto said = [](const char *text) { return QCoreApplication::translate("Command", text); };
    return said(QT_TRANSLATE_NOOP("Command", "用法：vornelle [选项] [play <音效> | stop | list [--json] | quit]"))
           + QLatin1Char('\n')
           + said(QT_TRANSLATE_NOOP("Command", "Vornelle 音效板。不带命令时打开音效板的窗口。"))
           + QStringLiteral("\n\n") + said(QT_TRANSLATE_NOOP("Command", "命令：")) + QLatin1Char('\n')
           + table({{said(QT_TRANSLATE_NOOP("Command", "play <音效>")),
                     said(QT_TRANSLATE_NOOP("Command", "按编号、按键名（如 A、Pad 1）或完整标题播放"))},
                    {QStringLiteral("stop"), said(QT_TRANSLATE_NOOP("Command", "停止播放"))},
                    {QStringLiteral("list [--json]"),
                     said(QT_TRANSLATE_NOOP("Command", "列出全部音效（分类、标题、快捷键、编号）"))},
                    {QStringLiteral("quit"),
                     said(QT_TRANSLATE_NOOP("Command", "结束正在运行的音效板（包括托盘中的）"))}})
           + QLatin1Char('\n') + said(QT_TRANSLATE_NOOP("Command", "选项：")) + QLatin1Char('\n')
           + table({{QStringLiteral("-h, --help"), said(QT_TRANSLATE_NOOP("Command", "显示这段帮助"))},
                    {QStringLiteral("-v, --version"), said(QT_TRANSLATE_NOOP("Command", "显示版本"))},
                    {QStringLiteral("--json"), said(QT_TRANSLATE_NOOP("Command", "list：以 JSON 输出"))},
                    {QStringLiteral("--background"),
                     said(QT_TRANSLATE_NOOP("Command",
                                            "启动音效板时不显示窗口，只在托盘中运行（没有托盘时仍显示窗口）"))}});
}

int runCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornelle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNELLE_VERSION));
    // Help, messages and errors in the reader's language, as the window is.
    const interfacelanguage::Installed translation(interfacelanguage::catalogues(
        interfacelanguage::localeName(QProcessEnvironment::systemEnvironment())));
    const Command command = parse(app.arguments());
    switch (command.action) {
    case Action::Help:
        printOut(helpText());
        return Success;
    case Action::Version:
        printOut(QStringLiteral("vornelle %1\n").arg(QCoreApplication::applicationVersion()));
        return Success;
    case Action::BadUsage:
        printErr(command.error);
        std::fputs(qPrintable(helpText()), stderr);
        return Usage;
    case Action::RunBoard:
        // Only Qt's own options were given: not a command after all.
        printErr(QCoreApplication::translate("Command", "选项只在启动音效板时使用"));
        return Usage;
    case Action::Play:
    case Action::Stop:
    case Action::List:
    case Action::Quit:
        break;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        printErr(QCoreApplication::translate("Command", "没有 D-Bus 会话总线，无法联系音效板"));
        return Failure;
    }
    boardbus::registerSoundListingType();
    if (command.action == Action::Quit)
        return quitBoard(bus);
    if (!bus.interface()->isServiceRegistered(boardbus::serviceName())) {
        // The board would only fail to open its window: say why now rather
        // than wait for a name it will never take.
        if (!hasGraphicalSession(app.arguments(), QProcessEnvironment::systemEnvironment())) {
            printErr(QCoreApplication::translate("Command", "没有运行中的音效板，")
                     + noGraphicalSessionText());
            return Failure;
        }
        if (!startBoard(bus)) {
            printErr(QCoreApplication::translate("Command", "无法启动音效板"));
            return Failure;
        }
    }

    QDBusMessage reply;
    if (command.action == Action::Play)
        reply = boardbus::callBoard(bus, QStringLiteral("Play"), {command.what});
    else if (command.action == Action::Stop)
        reply = boardbus::callBoard(bus, QStringLiteral("Stop"));
    else
        reply = boardbus::callBoard(bus, QStringLiteral("List"));

    if (reply.type() == QDBusMessage::ErrorMessage) {
        // No match is the board's answer (said here, in the reader's language,
        // whatever the board's); its other errors (busy) are its own words;
        // anything else means it did not answer.
        if (reply.errorName() == boardbus::noMatchError())
            printErr(QCoreApplication::translate("Command", "没有找到音效：%1").arg(command.what));
        else if (reply.errorName().startsWith(boardbus::serviceName() + QLatin1String(".Error.")))
            printErr(reply.errorMessage());
        else
            printErr(QCoreApplication::translate("Command", "音效板没有应答（%1）")
                         .arg(reply.errorMessage()));
        return Failure;
    }
    if (command.action == Action::List) {
        QVariantMap options;
        if (command.json) {
            // Kept apart from List, whose answer older callers read as it is.
            const QDBusMessage shaped = boardbus::callBoard(bus, QStringLiteral("ListOptions"));
            if (shaped.type() != QDBusMessage::ErrorMessage)
                options = qdbus_cast<QVariantMap>(shaped.arguments().value(0));
        }
        return printList(reply, options, command.json);
    }
    return Success;
}

} // namespace commandline
