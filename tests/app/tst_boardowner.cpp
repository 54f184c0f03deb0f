// The owner object builds everything the window needs without opening the
// output: the device, and the libraries behind it, wait until the window is
// up and preparePlayback() is called.
#include "libraryfixture.h"
#include "app/boardowner.h"
#include "common/console.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool loaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

class TestBoard : public QObject
{
    Q_OBJECT

private slots:
    void theOutputWaitsForTheWindow();
};

void TestBoard::theOutputWaitsForTheWindow()
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    console::setSink([](const QString &) {});
    QTemporaryDir documents;
    QVERIFY(fixture::createLibrary(documents.filePath(QStringLiteral("Vornelle.db"))));
    BoardOwner board(documents.path(), qEnvironmentVariable("VORNELLE_DATA_DIR"),
                documents.filePath(QStringLiteral("Vornelle.conf")));
    QVERIFY(!loaded("libSDL2"));
    QVERIFY(!loaded("libpulse.so"));

    board.preparePlayback();
    QVERIFY(loaded("libSDL2"));
    QVERIFY(loaded("libpulse.so"));
}

QTEST_MAIN(TestBoard)
#include "tst_boardowner.moc"
