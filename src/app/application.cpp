#include "application.h"

#include "app/board.h"
#include "library/console.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

int runVornelle(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vornelle"));
    QGuiApplication::setOrganizationName(QString());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quedra音效大全"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vornelle"));

    const QString documents = Board::defaultDocumentsPath();
    if (documents.isEmpty()) {
        console::line(QStringLiteral("找不到用户数据目录"));
        return 1;
    }
    Board board(documents, Board::defaultResourcesPath());
    Board::setInstance(&board);

    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(QStringLiteral("Fusion"));

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Vornelle/views/qml/Main.qml")));
    return app.exec();
}
