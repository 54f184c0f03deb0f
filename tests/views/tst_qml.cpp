// The one Qt Quick Test runner: runs every tst_*.qml in tests/views/qml
// against a Board built on a temporary copy of the seed library.
#include "app/board.h"
#include "library/console.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VornellePlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Vornelle"));
        console::setSink([](const QString &) {});
        m_documents = std::make_unique<QTemporaryDir>();
        m_board = std::make_unique<Board>(m_documents->path(),
                                          qEnvironmentVariable("VORNELLE_DATA_DIR"));
        Board::setInstance(m_board.get());
    }

    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

    void cleanupTestCase()
    {
        Board::setInstance(nullptr);
        m_board.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<Board> m_board;
};

QUICK_TEST_MAIN_WITH_SETUP(vornelle_qml, Setup)

#include "tst_qml.moc"
