// The one Qt Quick Test runner: runs every tst_*.qml in tests/views/qml
// against a Board built on a small temporary library made for the view tests,
// in the language the environment asks for.
#include "libraryfixture.h"
#include "app/boardowner.h"
#include "app/translation.h"
#include "common/console.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VornellePlugin)

namespace {

// What the page tests look for: a favourite in every sense (1) and one that
// is not (2), records outside the sixteen categories (type 0 and 17), a
// playable user sound, enough sounds in category 3 to scroll, and a built-in
// sound of the seed library under its own id (on no page; search finds it).
QString testLibrary(const QString &soundPath)
{
    QString sql = QStringLiteral(
        "insert into tb_music values (1, 'B0000001', 1, '哈哈大笑', 'A', 'laugh.ogg', '#FECF0F', '#000000', 1, 0);"
        "insert into tb_music values (1, 'B0000002', 2, '掌声雷动', 'B', '%1', '#4A90E2', '#FFFFFF', 0, 1);"
        "insert into tb_music values (2, 'B0000003', 3, '收藏二', 'C', 'c.ogg', '#34C759', '#000000', 2, 0);"
        "insert into tb_music values (0, 'X0000000', 4, '无分类收藏', '', 'x0.ogg', '#FFFFFF', '#000000', 1, 1);"
        "insert into tb_music values (17, 'X0000017', 5, '越界分类', '', 'x17.ogg', '#FFFFFF', '#000000', 0, 1);"
        "insert into tb_music values (17, 'E305CF12-06F6-5E49-B195-AE757F20B09A', 3, '哈哈大笑', '', "
        "'laugh.ogg', '#FECF0F', '#000000', 0, 0);")
                      .arg(soundPath);
    for (int i = 1; i <= 40; ++i) {
        sql += QStringLiteral("insert into tb_music values (3, 'G%1', %2, '网格 %1', '', 'g.ogg', "
                              "'#FF9500', '#FFFFFF', 0, 0);")
                   .arg(i, 3, 10, QLatin1Char('0'))
                   .arg(10 + i);
    }
    return sql;
}

} // namespace

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Vornelle"));
        // No sound card on test machines; the player still runs.
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        console::setSink([](const QString &) {});
        // The interface language follows the environment, as in the program.
        m_translation =
            std::make_unique<InterfaceTranslation>(QProcessEnvironment::systemEnvironment());
        m_documents = std::make_unique<QTemporaryDir>();
        const QString sound = m_documents->filePath(QStringLiteral("applause.wav"));
        if (!fixture::writeQuietWav(sound)
            || !fixture::createLibrary(m_documents->filePath(QStringLiteral("Vornelle.db")),
                                       testLibrary(sound)))
            qFatal("could not create the test library");
        // Settings of its own, never the user's; the login switch writes
        // into an autostart folder of its own too.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_documents->filePath(QStringLiteral("config"))));
        m_board = std::make_unique<BoardOwner>(m_documents->path(),
                                          qEnvironmentVariable("VORNELLE_DATA_DIR"),
                                          m_documents->filePath(QStringLiteral("Vornelle.conf")));
        BoardOwner::setInstance(m_board.get());
        // One sound whose file the board has found missing, on no page the
        // page tests count (its category is out of range).
        m_board->soundHealth()->setFileProblems(
            {{QStringLiteral("x17.ogg"), QStringLiteral("找不到音效文件")}});
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->setUiLanguage(m_translation->code());
    }

    void cleanupTestCase()
    {
        BoardOwner::setInstance(nullptr);
        m_board.reset();
        m_translation.reset();
    }

private:
    std::unique_ptr<InterfaceTranslation> m_translation;
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<BoardOwner> m_board;
};

QUICK_TEST_MAIN_WITH_SETUP(vornelle_qml, Setup)

#include "tst_qml.moc"
