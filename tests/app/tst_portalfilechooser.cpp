// The desktop's file chooser through the portal: what the board asks for,
// and what it makes of each answer, against a stand-in portal
// (tests/support/fake_filechooser.py) on the private session bus ctest
// starts for this test.
#include "app/portalfilechooser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");

} // namespace

class TestPortalFileChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        QVERIFY(m_folder.isValid());
        m_portal.setProgram(qEnvironmentVariable("VORNELLE_PYTHON3", QStringLiteral("python3")));
        m_portal.setArguments({QStringLiteral(VORNELLE_TEST_SUPPORT) +
                               QStringLiteral("/fake_filechooser.py")});
        m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
        m_portal.start();
        QVERIFY(m_portal.waitForStarted());
        // A started process is not yet on the bus: the interpreter still has to load the script
        // and claim the name. An open() before that would find no portal.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(portalName), 15000);
    }

    void cleanupTestCase()
    {
        m_portal.kill();
        m_portal.waitForFinished();
    }

    // A file dialog's "label (globs)" becomes the portal's label and globs;
    // a filter without patterns is left out.
    void filtersByTheirLabels_data()
    {
        QTest::addColumn<QStringList>("nameFilters");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("firstGlobs");
        QTest::newRow("sounds and all")
            << QStringList{"音效文件 (*.[mM][pP]3 *.[wW][aA][vV])", "所有文件 (*)"}
            << QStringList{"音效文件", "所有文件"} << QStringList{"*.[mM][pP]3", "*.[wW][aA][vV]"};
        // With no text before the parenthesis the globs serve as the label, so "(*.ogg)" is shown
        // as "*.ogg".
        QTest::newRow("no label") << QStringList{"(*.ogg)"} << QStringList{"*.ogg"}
                                  << QStringList{"*.ogg"};
        QTest::newRow("no patterns") << QStringList{"音效文件", "空的 ()"} << QStringList{}
                                     << QStringList{};
    }
    void filtersByTheirLabels()
    {
        QFETCH(QStringList, nameFilters);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, firstGlobs);
        const QList<PortalFileChooser::Filter> filters =
            PortalFileChooser::portalFilters(nameFilters);
        QStringList shown;
        for (const auto &filter : filters)
            shown << filter.label;
        QCOMPARE(shown, labels);
        // first() must not be called on an empty list. The "no patterns" row ends here, its empty
        // result already checked against the labels.
        if (filters.isEmpty())
            return;
        QStringList globs;
        for (const auto &glob : filters.first().globs) {
            // The portal's filter entries are pairs of kind and pattern, where kind 0 is a glob
            // and 1 a MIME type.
            QCOMPARE(glob.kind, 0u);
            globs << glob.pattern;
        }
        QCOMPARE(globs, firstGlobs);
    }

    // The chooser is asked with the title, the filters by name, the folder
    // to open in; the file picked there is the answer.
    void asksThePortalAndTakesTheFilePicked()
    {
        // The file is never created: the chooser passes on the URL it was given without asking
        // whether the file exists.
        const QString picked = m_folder.filePath(QStringLiteral("gong.wav"));
        answer(0, QUrl::fromLocalFile(picked).toString());
        PortalFileChooser chooser;
        chooser.setProperty("title", QStringLiteral("选择文件"));
        chooser.setProperty("nameFilters", QStringList{"音效文件 (*.[wW][aA][vV])", "所有文件 (*)"});
        chooser.setProperty("currentFolder", QUrl::fromLocalFile(m_folder.path()));
        QSignalSpy accepted(&chooser, &PortalFileChooser::accepted);
        QSignalSpy unavailable(&chooser, &PortalFileChooser::unavailable);
        chooser.open();
        // busy() must be true as soon as open() returns, before any event is handled. That is what
        // lets the second open() be turned away.
        QVERIFY(chooser.busy());
        chooser.open(); // one request at a time
        QVERIFY(accepted.wait(5000));
        QCOMPARE(accepted.first().first().toUrl(), QUrl::fromLocalFile(picked));
        QVERIFY(!chooser.busy());
        QCOMPARE(unavailable.size(), 0);

        const QJsonArray calls = recordedCalls();
        // No earlier slot opens a chooser, so the calls recorded are this test's own. A count of 1
        // shows that the second open() sent nothing.
        QCOMPARE(calls.size(), 1);
        const QJsonObject call = calls.first().toObject();
        QCOMPARE(call["title"].toString(), QStringLiteral("选择文件"));
        const QJsonObject options = call["options"].toObject();
        QCOMPARE(options["modal"].toBool(), true);
        QCOMPARE(options["multiple"].toBool(), false);
        const QJsonArray filters = options["filters"].toArray();
        QCOMPARE(filters.size(), 2);
        QCOMPARE(filters.at(0).toArray().at(0).toString(), QStringLiteral("音效文件"));
        // Each filter is [label, [[kind, pattern], ...]], so the indexes 0, 1, 0, 1 lead to the
        // first filter's globs, its first pair, and the pattern in it.
        QCOMPARE(filters.at(0).toArray().at(1).toArray().at(0).toArray().at(1).toString(),
                 QStringLiteral("*.[wW][aA][vV]"));
        QCOMPARE(options["current_filter"].toArray().at(0).toString(), QStringLiteral("音效文件"));
        // The folder as the portal takes it: bytes ending in NUL.
        QCOMPARE(options["current_folder"].toString(), m_folder.path() + QChar(u'\0'));
    }

    // Cancelled, or answered with anything but a local file: nothing taken.
    void refusesWhatIsNoLocalFile_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QString>("uri");
        QTest::newRow("cancelled") << 1u << QString();
        // Response 0 means the user confirmed, so here the address alone has to cause the refusal.
        QTest::newRow("a web address") << 0u << QStringLiteral("https://example.org/a.wav");
        QTest::newRow("no file at all") << 0u << QString();
    }
    void refusesWhatIsNoLocalFile()
    {
        QFETCH(uint, response);
        QFETCH(QString, uri);
        answer(response, uri);
        PortalFileChooser chooser;
        QSignalSpy accepted(&chooser, &PortalFileChooser::accepted);
        QSignalSpy rejected(&chooser, &PortalFileChooser::rejected);
        chooser.open();
        QVERIFY(rejected.wait(5000));
        QCOMPARE(accepted.size(), 0);
        QVERIFY(!chooser.busy());
    }

    // Without a bus, or with nobody answering on it, the caller is told to
    // use the platform's dialog. (Last: it stops the stand-in.)
    void withoutAPortalSaysUnavailable()
    {
        PortalFileChooser offBus(QDBusConnection(QStringLiteral("not connected")), nullptr);
        QSignalSpy offBusUnavailable(&offBus, &PortalFileChooser::unavailable);
        offBus.open();
        // wait() counts only signals that arrive while it waits. The chooser must therefore emit
        // unavailable() from the event loop, not from inside open().
        QVERIFY(offBusUnavailable.wait(5000));

        m_portal.kill();
        m_portal.waitForFinished();
        // The process being gone is not enough: the bus drops the name a little later, when it
        // notices the closed connection.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(portalName));
        PortalFileChooser chooser;
        QSignalSpy unavailable(&chooser, &PortalFileChooser::unavailable);
        chooser.open();
        QVERIFY(unavailable.wait(5000));
        QVERIFY(!chooser.busy());
    }

private:
    static QDBusInterface control()
    {
        // QDBusInterface cannot be copied, so it has to be built in the return statement itself.
        return QDBusInterface(portalName, QStringLiteral("/org/freedesktop/portal/desktop"),
                              QStringLiteral("org.vornelle.test.FakeFileChooser"));
    }
    static void answer(uint response, const QString &uri)
    {
        QDBusInterface fake = control();
        QDBusReply<void> reply = fake.call(QStringLiteral("Answer"), response, uri);
        QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
    }
    static QJsonArray recordedCalls()
    {
        QDBusInterface fake = control();
        const QDBusReply<QString> reply = fake.call(QStringLiteral("Calls"));
        // A failed call gives an empty string and so an empty array, which the caller's check of
        // the size reports.
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }

    QProcess m_portal;
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestPortalFileChooser)
#include "tst_portalfilechooser.moc"
