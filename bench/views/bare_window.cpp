// The yardstick for the start-up benchmark: the least a Qt Quick window can
// be. It quits at its first frame, reporting that frame as the board does
// (or that many milliseconds later with VORNELLE_STAY_AFTER_FIRST_FRAME_MS).
// With --text it also shows one line of Chinese, drawn by the font engine as
// the board's text is: what any window that shows such text pays on top.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    if (withText)
        QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    const QByteArray text = withText ? R"(Text { x: 30; y: 50; text: "哈哈大笑 Laugh" })" : "";
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1000
            height: 680
            visible: true
            color: "#EFEFEF"
            Rectangle { x: 20; y: 20; width: 150; height: 80; radius: 10; color: "#FECF0F" }
            )" + text +
                    R"(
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
