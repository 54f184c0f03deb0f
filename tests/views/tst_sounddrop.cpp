// Files dropped from a file manager onto the real board window: the window's
// drop events go through the page's drop area to the store, and the notices
// the window shows say what was added and what was not.
#include "libraryfixture.h"
#include "app/boardowner.h"
#include "common/console.h"
#include "library/store.h"
#include "views/soundimport.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>

#include <memory>

// The QML module is linked in statically, and this reference keeps the linker from leaving its
// plugin out. The engine needs the plugin's types when Main.qml is loaded.
Q_IMPORT_QML_PLUGIN(VornellePlugin)

namespace {
// Shared by initTestCase(), which makes the file and its library row, and by the rows that drop it
// again as "../dup.wav" from their own folder.
const QString duplicateName = QStringLiteral("dup.wav");
}

// One window, page and store serve all rows, so sounds added by one row are still held in the
// next. Each row therefore measures against the count it finds at its start, not against a fixed
// number.
class TestSoundDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropAddsWhatPlays_data();
    void dropAddsWhatPlays();

private:
    // A fresh folder for one case, holding the files it names.
    QString caseFolder();
    void makeFile(const QString &path, const QString &kind);
    void dropOnPage(const QList<QUrl> &urls);

    // Declared first and so destroyed last: the engine goes before the board, and the board before
    // the folder that holds its library.
    QTemporaryDir m_dir;
    std::unique_ptr<BoardOwner> m_board;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here: the window belongs to the engine and the page to the window. Both pointers
    // dangle once cleanupTestCase() has reset the engine.
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_page = nullptr;
    int m_case = 0;
};

void TestSoundDrop::initTestCase()
{
    // Set before the board exists, so that any SDL audio opened later takes the dummy driver and
    // needs no sound device.
    qputenv("SDL_AUDIODRIVER", "dummy");
    console::setSink([](const QString &) {});
    QVERIFY(m_dir.isValid());
    // A sound of category 2 whose file a drop names again.
    const QString duplicate = m_dir.filePath(duplicateName);
    QVERIFY(fixture::writeQuietWav(duplicate, 1));
    // The library has to be on disk before BoardOwner is built on the same folder. The row stores
    // the absolute path of the file, which is what the dropped "../dup.wav" is cleaned to.
    QVERIFY(fixture::createLibrary(
        m_dir.filePath(QStringLiteral("Vornelle.db")),
        QStringLiteral("insert into tb_music values (2, 'D1', 1, 'dup', '', '%1', '#FFFF00', "
                       "'#000000', 1, 1);")
            .arg(duplicate)));
    m_board = std::make_unique<BoardOwner>(m_dir.path(), qEnvironmentVariable("VORNELLE_DATA_DIR"),
                                      m_dir.filePath(QStringLiteral("Vornelle.conf")));
    // Set before the QML is loaded, so that the instance is there for anything that asks for it
    // while loading.
    BoardOwner::setInstance(m_board.get());
    // Qt Quick Controls takes its style when it is first imported, so this has to come before
    // load().
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/Vornelle/views/qml/Main.qml")));
    // load() returns nothing. If the QML fails, the list of root objects is empty, value(0) is
    // null and the check below stops the run.
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_page = m_window->property("page").value<QQuickItem *>();
    QVERIFY(m_page);
}

void TestSoundDrop::cleanupTestCase()
{
    // The engine goes first because its QML objects may still use the board while they are
    // destroyed. The instance pointer is cleared next, so that it never points to a deleted board.
    m_engine.reset();
    BoardOwner::setInstance(nullptr);
    m_board.reset();
}

QString TestSoundDrop::caseFolder()
{
    // The counter rises before use, so the first folder is "case1". Rows reuse names such as a.txt
    // and b.mp3, and separate folders keep them from meeting each other's files.
    const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QDir().mkpath(folder);
    return folder;
}

// The kind is the part after the colon in the "files" column. An unknown kind makes nothing.
void TestSoundDrop::makeFile(const QString &path, const QString &kind)
{
    if (kind == QLatin1String("wav")) {
        QVERIFY(fixture::writeQuietWav(path, 1));
    } else if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a sound\n");
    } else if (kind == QLatin1String("empty")) {
        // Opening for writing creates the file, and closing it unwritten leaves it at 0 bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("fifo")) {
        // Nothing ever writes to it: a reader that waited would wait forever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == QLatin1String("dir")) {
        QVERIFY(QDir().mkpath(path));
    }
}

// Plays a whole drag, since the window hands a drop to the item that took the drag on enter or
// move. The events hold only a pointer to the mime data, which must outlive all three.
void TestSoundDrop::dropOnPage(const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    // Event positions are in window coordinates, so the page's own centre is mapped to the scene.
    // The enter and move events take whole pixels, the drop event a QPointF.
    const QPointF centre = m_page->mapToScene(QPointF(m_page->width() / 2, m_page->height() / 2));
    const QPoint at = centre.toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &move);
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns after delivery, so acceptance is known at once. The result of the import
    // comes later, through finished().
    QCoreApplication::sendEvent(m_window, &drop);
    QVERIFY(drop.isAccepted());
}

void TestSoundDrop::dropAddsWhatPlays_data()
{
    // files: what is made, "name:kind" (a name with a slash lies inside a
    // folder made by an earlier entry); dropped: the names dropped.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("notices");

    QTest::newRow("audio file") << QStringList{"Door Knock.wav:wav"}
                                << QStringList{"Door Knock.wav"} << 2 << false
                                << QStringList{"Door Knock"} << QStringList{"已添加 1 个音效"};
    QTest::newRow("non-audio file") << QStringList{"a.txt:text"} << QStringList{"a.txt"} << 2
                                    << false << QStringList{}
                                    << QStringList{"无法添加: a.txt"};
    // Names sort by number, 2 before 10, and the suffix may be in capitals. The text file, the
    // hidden file and the deeper folder are passed over without a notice.
    QTest::newRow("folder, one level down")
        << QStringList{"pack:dir", "pack/10.wav:wav", "pack/2.WAV:wav", "pack/b.wav:wav",
                       "pack/cover.txt:text", "pack/.hidden.wav:wav", "pack/deeper:dir",
                       "pack/deeper/c.wav:wav"}
        << QStringList{"pack"} << 3 << false << QStringList{"2", "10", "b"}
        << QStringList{"已添加 3 个音效"};
    // In folder case4 the second name becomes case4/../dup.wav, which is cleaned to the file that
    // category 2 already holds.
    QTest::newRow("duplicate of a sound in the category")
        << QStringList{"new.wav:wav"} << QStringList{"new.wav", "../" + duplicateName} << 2
        << false << QStringList{"new"}
        << QStringList{"已添加 1 个音效", "已在此分类中: " + duplicateName};
    QTest::newRow("same file in another category is added")
        << QStringList{} << QStringList{"../" + duplicateName} << 4 << false
        << QStringList{"dup"} << QStringList{"已添加 1 个音效"};
    // The suffix is that of a sound, so the refusal has to come from the content.
    QTest::newRow("0-byte file") << QStringList{"b.mp3:empty"} << QStringList{"b.mp3"} << 2
                                 << false << QStringList{} << QStringList{"无法添加: b.mp3"};
    QTest::newRow("unreadable (a pipe)") << QStringList{"pipe.wav:fifo"}
                                         << QStringList{"pipe.wav"} << 2 << false
                                         << QStringList{} << QStringList{"无法添加: pipe.wav"};
    // Refused names share one notice and keep the order of the drop, with the accepted file
    // between them left out.
    QTest::newRow("mixed, in edit mode")
        << QStringList{"ok.wav:wav", "a.txt:text", "b.mp3:empty"}
        << QStringList{"a.txt", "ok.wav", "b.mp3"} << 5 << true << QStringList{"ok"}
        << QStringList{"已添加 1 个音效", "无法添加: a.txt, b.mp3"};
    QTest::newRow("favourites page") << QStringList{"fav.wav:wav"} << QStringList{"fav.wav"}
                                     << 0 << false << QStringList{"fav"}
                                     << QStringList{"已添加 1 个音效"};
}

void TestSoundDrop::dropAddsWhatPlays()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, dropped);
    QFETCH(int, typeIndex);
    QFETCH(bool, editMode);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, notices);

    const QString folder = caseFolder();
    for (const QString &file : files) {
        const QStringList parts = file.split(u':');
        makeFile(folder + u'/' + parts.at(0), parts.at(1));
    }
    QList<QUrl> urls;
    for (const QString &name : dropped)
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(folder + u'/' + name)));

    Store &store = *m_board->store();
    // Mode and page index are set before the drop, because the index decides which category
    // receives the sounds.
    m_board->state()->setEditMode(editMode);
    m_page->setProperty("typeIndex", typeIndex);
    auto *import = m_page->property("soundImport").value<SoundImport *>();
    QVERIFY(import);
    // The spy is connected before the drop, but wait() counts only a signal that arrives while it
    // waits. The import must therefore answer through the event loop, not from inside the drop
    // event.
    QSignalSpy finished(import, &SoundImport::finished);
    const int before = store.count();

    dropOnPage(urls);
    QVERIFY(finished.wait(20000));

    QStringList shown;
    for (const QVariant &notice : finished.at(0).at(0).toList())
        shown.append(notice.toMap().value(QStringLiteral("text")).toString());
    QCOMPARE(shown, notices);
    // The window shows the first of them now.
    auto *overlay = m_window->property("noticeOverlay").value<QObject *>();
    QVERIFY(overlay);
    auto *windowNotices = overlay->property("notices").value<QObject *>();
    QCOMPARE(windowNotices->property("text").toString(), notices.first());

    QCOMPARE(store.count(), before + titles.size());
    // Index 0 is the favourites page, not a category: its sounds are stored in category 1 and
    // appear on the page through their favourite flag.
    const qint64 type = typeIndex == 0 ? 1 : typeIndex;
    // New sounds are appended in the order of the titles. With 2 sounds held before, the folder
    // row's "2", "10" and "b" are found at 2, 3 and 4.
    for (int i = 0; i < titles.size(); ++i) {
        const Music &added = store.musics().at(before + i);
        QCOMPARE(added.title, titles.at(i));
        QCOMPARE(added.type, type);
        QCOMPARE(added.favorite, 1);
        QCOMPARE(added.user, 1);
        QVERIFY(added.hotkey.isEmpty());
        QCOMPARE(added.backcolor, QStringLiteral("#FFFF00"));
        QCOMPARE(added.forecolor, QStringLiteral("#000000"));
        QVERIFY(QFileInfo(added.src).isAbsolute());
    }
    // The page being shown lists them at once (the favourites page too).
    auto *pageModel = m_page->property("model").value<QAbstractItemModel *>();
    QVERIFY(pageModel);
    for (int i = 0; i < titles.size(); ++i) {
        const int sourceRow = before + i;
        const QString id = store.musics().at(sourceRow).id;
        int row = -1;
        // Called by name because the model is known here only as a QAbstractItemModel. The row
        // starts at -1, so a call that fails also fails the check below.
        QMetaObject::invokeMethod(pageModel, "rowOfId", Q_RETURN_ARG(int, row), Q_ARG(QString, id));
        QVERIFY2(row >= 0, qPrintable(id));
    }
    // The next row expects its own first notice in the overlay, so the notices of this one are
    // ended here.
    QMetaObject::invokeMethod(overlay, "finish");
    m_board->state()->setEditMode(false);
}

QTEST_MAIN(TestSoundDrop)

#include "tst_sounddrop.moc"
