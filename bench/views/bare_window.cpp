// The yardstick for the start-up benchmark: the least a Qt Quick window can
// be. It quits at its first frame, reporting that frame as the board does.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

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
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        std::fputs("first frame\n", stderr);
        std::fflush(stderr);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
