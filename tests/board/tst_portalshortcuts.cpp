// Global hotkeys through the desktop's GlobalShortcuts portal, against a
// small stand-in portal (fake_portal.py) on the private session bus ctest
// runs this test in: each sound's combination is bound as the preferred
// trigger, Activated plays, a changed library binds anew, and refusals or
// no portal at all are reported without a crash.
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/globalhotkeys.h"
#include "board/keymonitor.h"
#include "board/portalshortcuts.h"
#include "playbackfixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using playback::Library;

class TestPortalShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        m_output = std::make_unique<AudioOutput>();
        m_portal.setProgram(qEnvironmentVariable("VORNELLE_PYTHON3", QStringLiteral("python3")));
        m_portal.setArguments(
            {qEnvironmentVariable("VORNELLE_TEST_DATA") + QStringLiteral("/fake_portal.py")});
        m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
        // Once this returns normally the portal's name is on the bus, so the tests can call it at
        // once.
        startPortal();
    }

    // By now the last test has killed the portal; kill() and waitForFinished() on a QProcess that
    // is not running do nothing. They matter when only some of the tests were run.
    void cleanupTestCase()
    {
        m_output.reset();
        m_portal.kill();
        m_portal.waitForFinished();
    }

    // The key names are the library's own; the trigger is what the portal is given. A letter is
    // lowered ("A" becomes "a"), "Pad 1" becomes "KP_1" and Super is spelled "LOGO".
    void triggersFollowTheModifiers_data()
    {
        QTest::addColumn<HotkeyModifiers::Combination>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("trigger");
        using C = HotkeyModifiers::Combination;
        QTest::newRow("Ctrl+Alt letter") << C::CtrlAlt << "A" << "CTRL+ALT+a";
        QTest::newRow("Ctrl+Shift digit") << C::CtrlShift << "7" << "CTRL+SHIFT+7";
        QTest::newRow("Alt+Shift keypad") << C::AltShift << "Pad 1" << "ALT+SHIFT+KP_1";
        QTest::newRow("Super space") << C::Super << "Space" << "LOGO+space";
    }
    void triggersFollowTheModifiers()
    {
        QFETCH(HotkeyModifiers::Combination, modifiers);
        QFETCH(QString, key);
        QFETCH(QString, trigger);
        QCOMPARE(PortalShortcuts::preferredTrigger(modifiers, key), trigger);
    }

    void bindsActivatesAndFollowsTheLibrary()
    {
        Board board(*m_output);
        // The portal's answer to BindShortcuts: the shortcuts are live.
        QSignalSpy answered(board.portal, &GlobalShortcutBackend::refusedChanged);
        const int before = calls().size();
        board.hotkeys->setEnabled(true);
        // Binding goes over the bus in several messages, so its result is polled while the event
        // loop runs. Until the call is logged lastBind() gives an empty array, which simply fails
        // the size check and is tried again.
        QTRY_VERIFY_WITH_TIMEOUT(lastBind(before).size() == 4, 5000);
        // The portal logs the call before its answer is back here; activating a shortcut before
        // the answer could be too early.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 5000);
        const QJsonArray bound = lastBind(before);
        // The shortcuts arrive ordered by id: A, B, P, Space. Each entry is a pair of id and
        // options.
        QCOMPARE(bound.at(0).toArray().at(0).toString(), QStringLiteral("A"));
        QCOMPARE(bound.at(0).toArray().at(1).toObject().value("preferred_trigger").toString(),
                 QStringLiteral("CTRL+ALT+a"));
        QCOMPARE(bound.at(2).toArray().at(0).toString(), QStringLiteral("P"));
        QCOMPARE(bound.at(3).toArray().at(0).toString(), QStringLiteral("Space"));

        fixture::ConsoleCapture console;
        activate(QStringLiteral("A"));
        QTRY_VERIFY_WITH_TIMEOUT(console.lines.contains("音乐路径1: a.wav"), 5000);
        // An id that no sound has must play nothing. Absence cannot be polled for, hence the fixed
        // wait; the count stays at the one line that A produced.
        activate(QStringLiteral("没有这个"));
        QTest::qWait(200);
        QCOMPARE(console.lines.filter("音乐路径1").size(), 1);

        // A changed hotkey: the old session goes, a new one binds the new set.
        const int beforeChange = calls().size();
        // Record "2" moves from B to Pad 4, so the ids become A, P, Pad 4, Space. That is why the
        // new trigger is looked up at index 2 below.
        Music changed = board.library.music("2");
        changed.hotkey = QStringLiteral("Pad 4");
        QVERIFY(board.library.store().updateMusic(changed));
        QTRY_VERIFY_WITH_TIMEOUT(lastBind(beforeChange).size() == 4, 5000);
        // The spy counts from the start of the test, so the second binding's answer brings it to
        // 2.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 5000);
        activate(QStringLiteral("Pad 4"));
        QTRY_VERIFY_WITH_TIMEOUT(console.lines.contains("音乐路径1: b.wav"), 5000);
        QCOMPARE(lastBind(beforeChange).at(2).toArray().at(1).toObject()
                     .value("preferred_trigger").toString(),
                 QStringLiteral("CTRL+ALT+KP_4"));
        QVERIFY(callNames(beforeChange).contains(QStringLiteral("Close")));

        const int beforeOff = calls().size();
        board.hotkeys->setEnabled(false);
        // Switching off must log exactly one Close: the session ends and nothing is bound in its
        // place. It is not a problem to report either.
        QTRY_COMPARE_WITH_TIMEOUT(callNames(beforeOff), QStringList{"Close"}, 5000);
        QCOMPARE(board.hotkeys->problem(), QString());
    }

    void refusalIsReported()
    {
        // A failed bus call comes back as a message of type ErrorMessage, so this makes sure the
        // portal took the setting. It is held by the shared process and is switched back at the
        // end for the tests that follow.
        QVERIFY(fakePortal().call(QStringLiteral("Refuse"), true).type() != QDBusMessage::ErrorMessage);
        Board board(*m_output);
        board.hotkeys->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(!board.hotkeys->problem().isEmpty(), 5000);
        fakePortal().call(QStringLiteral("Refuse"), false);
    }

    // The desktop's portal restarts (its name gets a new owner): the
    // shortcuts are bound again, on a new session, and work.
    void aRestartedPortalGetsTheShortcutsAgain()
    {
        Board board(*m_output);
        QSignalSpy answered(board.portal, &GlobalShortcutBackend::refusedChanged);
        board.hotkeys->setEnabled(true);
        // The first binding must be complete before the portal is killed, or the count of 2 below
        // would not stand for one answer from each portal.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 5000);
        m_portal.kill();
        m_portal.waitForFinished();
        startPortal();
        // The new portal knows nothing of the old session: two sounds,
        // pause and stop are bound again.
        QTRY_VERIFY_WITH_TIMEOUT(lastBind(0).size() == 4, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 5000);
        fixture::ConsoleCapture console;
        activate(QStringLiteral("B"));
        QTRY_VERIFY_WITH_TIMEOUT(console.lines.contains("音乐路径1: b.wav"), 5000);
    }

    // Runs last: the portal goes away.
    void noPortalIsReported()
    {
        m_portal.kill();
        m_portal.waitForFinished();
        // The process has ended, but the bus may list its name a moment longer. A board made in
        // that moment would still find a portal.
        QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.freedesktop.portal.Desktop")),
                                 5000);
        Board board(*m_output);
        board.hotkeys->setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(board.hotkeys->problem().contains("vornelle play"), 5000);
    }

private:
    // A started process has not yet claimed its bus name, so both are waited for. The restart test
    // calls this again after killing the old process.
    void startPortal()
    {
        m_portal.start();
        QVERIFY(m_portal.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.freedesktop.portal.Desktop")),
                                 15000);
    }

    // Made on first use, by which time initTestCase() has the portal running. It addresses the
    // well-known name, not one process, so it also reaches a restarted portal. Its interface is
    // the test's control channel, apart from the portal's own.
    static QDBusInterface &fakePortal()
    {
        static QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"),
                                     QStringLiteral("/org/freedesktop/portal/desktop"),
                                     QStringLiteral("org.vornelle.test.FakePortal"));
        return portal;
    }
    static QJsonArray calls()
    {
        // An error reply yields an empty string and so an empty array, which polling callers read
        // as "nothing logged yet".
        const QDBusReply<QString> reply = fakePortal().call(QStringLiteral("Calls"));
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }
    static QStringList callNames(int from)
    {
        QStringList names;
        const QJsonArray all = calls();
        for (int i = from; i < all.size(); ++i)
            names.append(all.at(i).toObject().value("call").toString());
        return names;
    }
    // The shortcuts of the last BindShortcuts after the first `from` calls.
    static QJsonArray lastBind(int from)
    {
        const QJsonArray all = calls();
        for (int i = all.size() - 1; i >= from; --i) {
            if (all.at(i).toObject().value("call").toString() == QLatin1String("BindShortcuts"))
                return all.at(i).toObject().value("shortcuts").toArray();
        }
        return {};
    }
    static void activate(const QString &id) { fakePortal().call(QStringLiteral("Activate"), id); }

    // The order of the members matters. hotkeys comes last because it is built from all the
    // others, and so it is also destroyed first, while they still exist.
    struct Board
    {
        explicit Board(AudioOutput &output)
            : library({{"1", "甲", "A", "a.wav"}, {"2", "乙", "B", "b.wav"}}),
              state(library.store()), player(library.store(), QString(), output),
              monitor(library.store(), state, player),
              hotkeys(makeHotkeys())
        {
        }
        std::unique_ptr<GlobalHotkeys> makeHotkeys()
        {
            auto backend = std::make_unique<PortalShortcuts>();
            // Taken before the backend is moved away. GlobalHotkeys then owns it, so the pointer
            // is good only as long as hotkeys lives.
            portal = backend.get();
            return std::make_unique<GlobalHotkeys>(library.store(), state, monitor, player,
                                                   std::move(backend));
        }
        // Must stay above hotkeys: makeHotkeys() sets it while hotkeys is being initialized, and
        // declared below, this nullptr would overwrite the pointer afterwards.
        PortalShortcuts *portal = nullptr;
        Library library;
        BoardState state;
        BoardPlayer player;
        KeyMonitor monitor;
        std::unique_ptr<GlobalHotkeys> hotkeys;
    };

    QProcess m_portal;
    std::unique_ptr<AudioOutput> m_output;
};

QTEST_GUILESS_MAIN(TestPortalShortcuts)
#include "tst_portalshortcuts.moc"
