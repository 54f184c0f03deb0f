// The choice of scene graph: software where the only OpenGL is a software
// rasteriser, whatever the user chose otherwise; and the real probe, on an
// Xvfb of the test's own (whose OpenGL is always Mesa's rasteriser), whose
// answer a later start reuses.
#include "app/scenegraph.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using scenegraph::Choice;

Q_DECLARE_METATYPE(Choice)

class TestSceneGraph : public QObject
{
    Q_OBJECT

private slots:
    void followsTheRendererAndTheUser_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value each
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<Choice>("choice");

        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        QTest::newRow("llvmpipe") << QStringList() << llvmpipe << Choice::Software;
        QTest::newRow("softpipe") << QStringList() << "softpipe" << Choice::Software;
        QTest::newRow("swrast") << QStringList() << "Mesa DRI swrast" << Choice::Software;
        QTest::newRow("a GPU") << QStringList() << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"
                               << Choice::AsConfigured;
        // Mesa's AMD driver names the LLVM it compiles shaders with.
        QTest::newRow("a GPU whose name says LLVM")
            << QStringList() << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"
            << Choice::AsConfigured;
        QTest::newRow("no answer") << QStringList() << QString() << Choice::AsConfigured;
        QTest::newRow("the user asked for the default")
            << QStringList{"QT_QUICK_BACKEND=rhi"} << llvmpipe << Choice::AsConfigured;
        QTest::newRow("the user asked for OpenGL")
            << QStringList{"QSG_RHI_BACKEND=opengl"} << llvmpipe << Choice::AsConfigured;
        QTest::newRow("the older name")
            << QStringList{"QMLSCENE_DEVICE=softwarecontext"} << llvmpipe
            << Choice::AsConfigured;
        QTest::newRow("asked for software with a GPU: Qt does it")
            << QStringList{"QT_QUICK_BACKEND=software"} << "NVIDIA GeForce RTX 3060/PCIe/SSE2"
            << Choice::AsConfigured;
        QTest::newRow("set but empty is no choice")
            << QStringList{"QT_QUICK_BACKEND="} << llvmpipe << Choice::Software;
    }

    void followsTheRendererAndTheUser()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, renderer);
        QFETCH(Choice, choice);
        QCOMPARE(scenegraph::choose(toEnvironment(environment), renderer), choice);
    }

    void findsThePlatformBeforeQtDoes_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("platform");

        QTest::newRow("asked, with options and a fallback")
            << QStringList{"QT_QPA_PLATFORM=xcb:nograb;wayland", "DISPLAY=:0"} << "xcb";
        QTest::newRow("asked for offscreen")
            << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:0"} << "offscreen";
        QTest::newRow("Wayland session")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << "wayland";
        QTest::newRow("X11 session") << QStringList{"DISPLAY=:0"} << "xcb";
        QTest::newRow("nothing") << QStringList() << QString();
    }

    void findsThePlatformBeforeQtDoes()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, platform);
        QCOMPARE(scenegraph::platformName(toEnvironment(environment)), platform);
    }

    // The probe asks the X server's OpenGL: on Xvfb that is Mesa's
    // rasteriser, so the board would draw in software there.
    void probesTheRealRenderer()
    {
        QByteArray display;
        for (int n = 320; n < 420 && display.isEmpty(); ++n) {
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                display = QStringLiteral(":%1").arg(n).toLatin1();
        }
        QVERIFY(!display.isEmpty());
        QProcess xvfb;
        xvfb.setProgram(QStringLiteral("Xvfb"));
        xvfb.setArguments({QString::fromLatin1(display), QStringLiteral("-noreset"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        xvfb.start();
        QVERIFY(xvfb.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(display.mid(1))),
            15000);

        // The child sees the process's own environment.
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RHI_BACKEND");
        qunsetenv("QMLSCENE_DEVICE");
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        QString renderer;
        {
            scenegraph::RendererProbe probe;
            probe.start(QProcessEnvironment::systemEnvironment());
            renderer = probe.renderer(10000);
        }
        // With an answer kept, it is used at once, and the probe that
        // refreshes it waits for the board's first frame (refresh()).
        const QString keptFile = cache.filePath(QStringLiteral("Vornelle/gl-renderer"));
        const auto kept = [&] {
            QFile file(keptFile);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        {
            QFile file(keptFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("xcb " + display + "\nan old renderer\n");
        }
        {
            scenegraph::RendererProbe probe;
            probe.start(QProcessEnvironment::systemEnvironment());
            QCOMPARE(probe.renderer(0), QStringLiteral("an old renderer"));
            QTest::qWait(500);
            QVERIFY(kept().contains(QStringLiteral("an old renderer")));
            probe.refresh();
            QTRY_VERIFY_WITH_TIMEOUT(kept().contains(renderer), 10000);
        }
        // A later start on the same display answers from what was kept
        // (here with no display to ask any more).
        xvfb.terminate();
        xvfb.waitForFinished(5000);
        scenegraph::RendererProbe again;
        again.start(QProcessEnvironment::systemEnvironment());
        const QString remembered = again.renderer(0);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QVERIFY2(scenegraph::isSoftwareRasterizer(renderer), qPrintable(renderer));
        QCOMPARE(remembered, renderer);
    }

private:
    static QProcessEnvironment toEnvironment(const QStringList &pairs)
    {
        QProcessEnvironment env;
        for (const QString &pair : pairs)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return env;
    }
};

QTEST_GUILESS_MAIN(TestSceneGraph)
#include "tst_scenegraph.moc"
