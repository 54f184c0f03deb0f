// The yardstick for the start-up benchmark: the least a Qt Quick window can
// be. It quits at its first frame, reporting that frame as the board does
// (or that many milliseconds later with VORNELLE_STAY_AFTER_FIRST_FRAME_MS).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1000
            height: 680
            visible: true
            color: "#EFEFEF"
            Rectangle { x: 20; y: 20; width: 150; height: 80; radius: 10; color: "#FECF0F" }
        }
    )");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    const int stayMs = qEnvironmentVariableIntValue("VORNELLE_STAY_AFTER_FIRST_FRAME_MS");
    bool reported = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [stayMs, &reported] {
        if (reported)
            return;
        reported = true;
        std::fputs("first frame\n", stderr);
        std::fflush(stderr);
        if (stayMs <= 0)
            QCoreApplication::exit(0);
        else
            QTimer::singleShot(stayMs, qApp, [] { QCoreApplication::exit(0); });
    });
    return app.exec();
}
