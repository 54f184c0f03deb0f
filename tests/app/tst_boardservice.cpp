// The board on the session bus (a private one: ctest runs this inside
// dbus-run-session), as callers without limits use it: a window cap, a flood
// of plays that must not hold up the keyboard, and errors that do not echo
// whatever they were sent.
#include "soundfixtures.h"
#include "playbackfixture.h"
#include "app/boardservice.h"
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "board/boardcontrol.h"
#include "board/boardstate.h"
#include "board/keymonitor.h"
#include "command/boardbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A caller of its own, on a thread of its own, so that it waits for answers
// while the board's thread runs its event loop.
class Caller
{
public:
    explicit Caller(std::function<void(QDBusConnection &)> work)
        : m_thread([this, work = std::move(work)] {
              QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                  QStringLiteral("caller"));
              work(bus);
              QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
              m_done = true;
          })
    {
    }
    ~Caller() { m_thread.join(); }
    bool done() const { return m_done; }

    static QDBusMessage call(const QString &method, const QList<QVariant> &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            boardbus::serviceName(), boardbus::objectPath(), boardbus::serviceName(), method);
        message.setArguments(arguments);
        return message;
    }

private:
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

} // namespace

class TestBoardService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
        qputenv("SDL_AUDIODRIVER", "dummy");
        QVERIFY(m_files.isValid());
        for (const char *name : {"a.wav", "b.wav", "c.wav"})
            m_sounds.append(
                m_files.write(QString::fromLatin1(name), sounds::forgedWav(48000, 1, 96000)));
        m_output = std::make_unique<AudioOutput>();
    }

    void cleanupTestCase() { m_output.reset(); }

    // NewWindow opens windows up to the cap, then answers with an error; a
    // window closed makes room again.
    void windowsAreCapped()
    {
        Rig rig(m_sounds, *m_output);
        std::vector<std::unique_ptr<QQuickWindow>> windows;
        const auto open = [&windows] {
            windows.push_back(std::make_unique<QQuickWindow>());
            windows.back()->setObjectName(QStringLiteral("boardWindow"));
            windows.back()->show();
        };
        open(); // the first window, as the board starts with
        connect(&rig.service, &BoardService::newWindowRequested, this, open);

        QStringList answers;
        {
            Caller caller([&answers](QDBusConnection &bus) {
                for (int i = 0; i < BoardService::maxWindows + 2; ++i) {
                    const QDBusMessage reply = bus.call(Caller::call("NewWindow"));
                    answers.append(reply.type() == QDBusMessage::ReplyMessage ? "opened"
                                                                              : reply.errorName());
                }
            });
            QTRY_VERIFY_WITH_TIMEOUT(caller.done(), 20000);
        }
        QStringList expected(BoardService::maxWindows - 1, QStringLiteral("opened"));
        expected += QStringList(3, boardbus::tooManyWindowsError());
        QCOMPARE(answers, expected);
        QCOMPARE(int(windows.size()), BoardService::maxWindows);

        windows.front()->close();
        QDBusMessage again;
        {
            Caller caller(
                [&again](QDBusConnection &bus) { again = bus.call(Caller::call("NewWindow")); });
            QTRY_VERIFY_WITH_TIMEOUT(caller.done(), 20000);
        }
        QCOMPARE(again.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(rig.service.openWindows(), BoardService::maxWindows);
    }

    // Quit is answered before the board is asked to end, so the caller
    // learns it was heard; what comes after it in the same batch is answered
    // too.
    void quitIsAnsweredThenEnds()
    {
        Rig rig(m_sounds, *m_output);
        int quits = 0;
        connect(&rig.service, &BoardService::quitRequested, this, [&quits] { ++quits; });
        QDBusMessage quit;
        QDBusMessage after;
        {
            Caller caller([&](QDBusConnection &bus) {
                const QDBusPendingCall pending = bus.asyncCall(Caller::call("Quit"));
                after = bus.call(Caller::call("Stop"));
                QDBusPendingCall(pending).waitForFinished();
                quit = pending.reply();
            });
            QTRY_VERIFY_WITH_TIMEOUT(caller.done(), 20000);
        }
        QCOMPARE(quit.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(after.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(quits, 1);
    }

    // 5,000 plays sent without waiting: a key pressed once the first of them
    // is carried out is acted on before the last of them; every call is
    // answered, and what plays in the end is the last call's sound.
    void aKeyPressGoesBeforeAFloodOfPlays()
    {
        Rig rig(m_sounds, *m_output);
        constexpr int flood = 5000;
        QStringList lines;
        bool keyPosted = false;
        console::setSink([&](const QString &line) {
            lines.append(line);
            if (!keyPosted && line == "音乐路径1: " + m_sounds[1]) {
                keyPosted = true;
                QCoreApplication::postEvent(
                    &rig.window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
            }
        });
        std::atomic<int> answered = 0;
        std::atomic<int> refused = 0;
        {
            Caller caller([&](QDBusConnection &bus) {
                std::vector<QDBusPendingCall> calls;
                calls.reserve(flood);
                for (int i = 0; i < flood; ++i) {
                    const QString what =
                        i + 1 < flood ? QStringLiteral("乙") : QStringLiteral("丙");
                    calls.push_back(bus.asyncCall(Caller::call("Play", {what}), 60000));
                }
                for (QDBusPendingCall &call : calls) {
                    call.waitForFinished();
                    ++answered;
                    if (call.isError())
                        ++refused;
                }
            });
            QTRY_VERIFY_WITH_TIMEOUT(caller.done(), 60000);
        }
        console::setSink({});
        QCOMPARE(answered.load(), flood);
        QCOMPARE(refused.load(), 0);
        QVERIFY(keyPosted);
        const qsizetype key = lines.indexOf("音乐路径1: " + m_sounds[0]);
        const qsizetype last = lines.lastIndexOf("音乐路径1: " + m_sounds[2]);
        QVERIFY2(key >= 0, "the key press was not acted on");
        QVERIFY2(last > key, "the key press waited for the whole flood");
        QCOMPARE(rig.library.playing(rig.player), QStringList{"丙"});
        rig.player.stop();
    }

    // A NoMatch error repeats only the start of what it was sent.
    // ListOptions gives each sound's options by id, plain ones too; List
    // keeps the answer older callers read.
    void listOptionsGivesEverySound()
    {
        Rig rig(m_sounds, *m_output);
        SoundOptions shaped;
        shaped.gainDb = -4.5;
        shaped.startMs = 250;
        shaped.endMs = 900;
        shaped.loop = true;
        shaped.fadeOutMs = 100;
        rig.player.setOptionsOf(QStringLiteral("2"), shaped);
        QDBusMessage options;
        QDBusMessage list;
        {
            Caller caller([&](QDBusConnection &bus) {
                options = bus.call(Caller::call("ListOptions"));
                list = bus.call(Caller::call("List"));
            });
            QTRY_VERIFY_WITH_TIMEOUT(caller.done(), 20000);
        }
        QCOMPARE(list.signature(), QStringLiteral("a(ssss)"));
        QCOMPARE(options.signature(), QStringLiteral("a{sv}"));
        const QVariantMap all = qdbus_cast<QVariantMap>(options.arguments().value(0));
        QCOMPARE(all.keys(), (QStringList{"1", "2", "3"}));
        const auto of = [&](const QString &id) {
            return qdbus_cast<QVariantMap>(all.value(id).value<QDBusArgument>());
        };
        const QVariantMap second = of(QStringLiteral("2"));
        QCOMPARE(second.value("gainDb").toDouble(), -4.5);
        QCOMPARE(second.value("startMs").toLongLong(), 250);
        QCOMPARE(second.value("endMs").toLongLong(), 900);
        QCOMPARE(second.value("loop").toBool(), true);
        QCOMPARE(second.value("fadeOutMs").toInt(), 100);
        const QVariantMap plain = of(QStringLiteral("1"));
        QVERIFY(!plain.contains("endMs")); // to the file's end
        QCOMPARE(plain.value("gainDb").toDouble(), 0.0);
        QCOMPARE(plain.value("pressAgainStops").toBool(), false);
    }

    void noMatchEchoesAShortPrefix()
    {
        Rig rig(m_sounds, *m_output);
        const QString huge = QStringLiteral("不存在") + QString(1 << 20, u'x');
        QDBusMessage reply;
        {
            Caller caller(
                [&](QDBusConnection &bus) { reply = bus.call(Caller::call("Play", {huge})); });
            QTRY_VERIFY_WITH_TIMEOUT(caller.done(), 20000);
        }
        QCOMPARE(reply.errorName(), boardbus::noMatchError());
        QVERIFY2(reply.errorMessage().size() < 100,
                 qPrintable(QString::number(reply.errorMessage().size())));
        QVERIFY2(reply.errorMessage().contains(QStringLiteral("不存在xxxx")),
                 qPrintable(reply.errorMessage()));
    }

private:
    // A library of three sounds, the player, the key monitor and the service
    // on the bus, with a window for key presses.
    struct Rig
    {
        Rig(const QStringList &sounds, AudioOutput &output)
            : library({{"1", "甲", "A", sounds[0]},
                       {"2", "乙", "B", sounds[1]},
                       {"3", "丙", "C", sounds[2]}}),
              state(library.store()), player(library.store(), QString(), output),
              monitor(library.store(), state, player),
              control(library.store(), player, monitor), service(control)
        {
            monitor.installKeyMonitor();
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (boardbus::claimName(bus) != boardbus::Claim::Owner || !service.publish(bus))
                qFatal("could not put the board on the private bus");
        }
        ~Rig()
        {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.unregisterObject(boardbus::objectPath());
            bus.interface()->unregisterService(boardbus::serviceName());
        }
        playback::Library library;
        BoardState state;
        BoardPlayer player;
        KeyMonitor monitor;
        BoardControl control;
        BoardService service;
        QQuickWindow window;
    };

    sounds::Folder m_files;
    QStringList m_sounds;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_MAIN(TestBoardService)
#include "tst_boardservice.moc"
