/*
 * Drives MusicDraft, the form for adding or editing a sound, against a library that is filled with
 * the same two rows before each run. A test opens the form with startAdd or startEdit, changes
 * fields and calls save, then compares three places: the form, the store's list in memory and the
 * table itself, read by SQL. The tests of trimming, gain and fades first call
 * shapeWithASoundOfFiveSeconds and then editTheSoundOfFiveSeconds, because the draft needs the
 * length of the file before it can check times. Signal spies are set up just before the step they
 * watch, so that their counts cover that step and not the preparation.
 */
#include "libraryfixture.h"
#include "app/translation.h"
#include "board/backgroundqueue.h"
#include "board/waveforms.h"
#include "library/database.h"
#include "library/soundoptionstable.h"
#include "library/store.h"
#include "views/colorcodec.h"
#include "views/categorypalette.h"
#include "views/musicdraft.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The values are category, id, position, title, hotkey, file, background, text colour, favourite
// and user mark. Many tests lean on these rows: hotkeys A and C are taken, only categories 5 and 1
// have a sound, and U1 is the user's own while B1 is built in.
const char *twoRows =
    "insert into tb_music values (5,'U1',7,'掌声','A','/home/u/clap.wav','#336699','#FFFFFF',0,1);"
    "insert into tb_music values (1,'B1',3,'钟声','C','bell.ogg','#00FF00','#000000',1,0);";

// Anchored at both ends, so the braces that QUuid::toString adds by default would fail the match,
// as would lower-case digits.
const QRegularExpression
    upperCaseUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// The globs of a "name (glob glob ...)" filter.
QStringList globsOf(const QString &filter)
{
    // For "Sound (*.a *.b)" open is 6 and close is 14, so mid(7, 7) cuts out "*.a *.b", which
    // splits into two globs. Searching for the closing bracket from the end keeps the whole list.
    const qsizetype open = filter.indexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    return filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
}

// Matches the way the chooser does: wildcards, letter case as written.
bool matchesAny(const QStringList &globs, const QString &fileName)
{
    for (const QString &glob : globs) {
        // The converted pattern is anchored, so a glob has to cover the whole name: "*.mp3" does
        // not match "a.mp3.txt". QRegularExpression tells upper from lower case by default, which
        // means the filters themselves must cover names such as "door.Wav".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(glob));
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

} // namespace

class TestMusicDraft : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, not just once per test function. What
    // one row saves, deletes or blocks with a trigger is therefore gone before the next row
    // starts.
    void init();
    void cleanup();

    void titleFromFileName_data();
    void titleFromFileName();
    void chooseFile_data();
    void chooseFile();
    void fileFiltersMatchSoundFilesInAnyCase_data();
    void fileFiltersMatchSoundFilesInAnyCase();
    void chooserOpensBesideTheCurrentFile();
    void addStartsInTheCategoryAndItsColours();
    void editStartsFromTheStoredRecord();
    void categoryPickerOffersOnlySoundCategories_data();
    void categoryPickerOffersOnlySoundCategories();
    void saveValidates_data();
    void saveValidates();
    void saveColours_data();
    void saveColours();
    void addMakesANewUpperCaseUuidEachTime();
    void editUpdatesTheSameRecord();
    void refusedSaveKeepsTheFormAndSaysSo_data();
    void refusedSaveKeepsTheFormAndSaysSo();
    void soundDeletedMeanwhileIsSaidAndNotRetried_data();
    void soundDeletedMeanwhileIsSaidAndNotRetried();
    void hotkeyFieldRecordsTheKeyPressed_data();
    void hotkeyFieldRecordsTheKeyPressed();
    void storedHotkeyThatNoKeyPlaysIsFlagged_data();
    void storedHotkeyThatNoKeyPlaysIsFlagged();
    void savingAnotherSoundsHotkeyAsksFirst_data();
    void savingAnotherSoundsHotkeyAsksFirst();
    void builtInSoundIsEditedUnderItsShownTitle_data();
    void builtInSoundIsEditedUnderItsShownTitle();

    void timesReadAndWrite_data();
    void timesReadAndWrite();
    void optionsAreCheckedAgainstTheFile_data();
    void optionsAreCheckedAgainstTheFile();
    void optionsAndRecordAreSavedTogetherOrNotAtAll_data();
    void optionsAndRecordAreSavedTogetherOrNotAtAll();
    void previewAsksForTheOptionsAsSet();

private:
    // A 5-second sound file under the id W1, and the draft able to shape
    // it: the options table on the library's connection, the waveform from
    // a queue of its own.
    void shapeWithASoundOfFiveSeconds()
    {
        // The test needs a real sound file, since its length is measured from the file and not
        // taken from the table.
        const QString resources = m_library->resourcesWithSounds({QStringLiteral("W1")}, 5);
        QVERIFY(fixture::exec(m_path, QStringLiteral("insert into tb_music values (2,'W1',9,'五秒',"
                                                     "'W','%1/Sound/W1.wav','#336699','#FFFFFF',0,1);")
                                          .arg(resources)));
        // The row was inserted by SQL behind the store's back. The store has to read the table
        // again before startEdit can find W1.
        m_store->loadMusics();
        m_queue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Normal);
        // The function turns a stored src into the path to read. W1 is stored with its full path,
        // so src can be returned unchanged.
        m_waveforms = std::make_unique<Waveforms>(*m_queue, [](const QString &src) { return src; });
        // SQLite can cover two tables with one transaction only when both are written on the same
        // connection, which is why the options get the library's own. The saving of record and
        // options together depends on it.
        m_draft->setShaping({&m_library->db(), m_waveforms.get()});
    }
    void editTheSoundOfFiveSeconds()
    {
        // Call shapeWithASoundOfFiveSeconds first, as it creates W1 and gives the draft its
        // waveforms.
        QVERIFY(m_draft->startEdit(QStringLiteral("W1")));
        // The waveform is worked out in the background, so startEdit returns while it is still
        // loading.
        QVERIFY(m_draft->waveformLoading());
        // QTRY_COMPARE keeps the event loop turning until the length arrives or its timeout ends;
        // a plain QCOMPARE would look too early. A test that set times before this point would not
        // be checking them against the 5000 ms of the file.
        QTRY_COMPARE(m_draft->durationMs(), qint64(5000));
        QVERIFY(!m_draft->waveformLoading());
    }
    // Where the sound has no options row the result equals an empty QVariant, which the tests use
    // to show that nothing was written.
    QVariant optionColumn(const QString &column, const QString &id) const
    {
        return fixture::scalar(
            m_path,
            QStringLiteral("select %1 from tb_sound_options where id = '%2'").arg(column, id));
    }

    // Reads the table by SQL instead of asking the store, so a store that changed its list without
    // writing it would be caught. The column name goes into the statement as it is, so a name that
    // is an SQL keyword must bring its own brackets, as "[index]" does.
    QVariant column(const QString &column, const QString &id) const
    {
        return fixture::scalar(
            m_path, QStringLiteral("select %1 from tb_music where id = '%2'").arg(column, id));
    }
    qint64 rowCount() const
    {
        return fixture::scalar(m_path, QStringLiteral("select count(*) from tb_music"))
            .toLongLong();
    }
    // Leaves the form ready to save under a free hotkey state: 门铃 gets the file /home/u/门铃.mp3 and
    // no key. That file need not exist, because saving does not ask for it.
    void fillAdd(const QString &title)
    {
        m_draft->startAdd();
        m_draft->setTitle(title);
        m_draft->setSrc(QStringLiteral("/home/u/") + title + QStringLiteral(".mp3"));
    }

    // Members are destroyed in reverse order of declaration. The draft stands last because it
    // works with the store, the waveforms and the library's connection, and the queue stands
    // before the waveforms that use it.
    std::unique_ptr<fixture::Library> m_library;
    QString m_path;
    // Borrowed from m_library, which owns the store; it is valid only between init and cleanup.
    Store *m_store = nullptr;
    // The queue and the waveforms stay null except in tests that call
    // shapeWithASoundOfFiveSeconds.
    std::unique_ptr<BackgroundQueue> m_queue;
    std::unique_ptr<Waveforms> m_waveforms;
    std::unique_ptr<MusicDraft> m_draft;
};

void TestMusicDraft::init()
{
    m_library = std::make_unique<fixture::Library>(QString::fromUtf8(twoRows));
    m_path = m_library->path();
    m_store = &m_library->store();
    // A failed check in init makes Qt Test skip the test function, so no test runs on a library
    // that did not load. The later expectations of 2, 3 or 4 sounds count from here.
    QCOMPARE(m_store->count(), 2);
    m_draft = std::make_unique<MusicDraft>(*m_store);
}

void TestMusicDraft::cleanup()
{
    // Users go before what they use: the draft, then the waveforms it was given, then the queue
    // they run on, and the library last. Resetting the library first would leave the draft holding
    // a reference to a store that no longer exists.
    m_draft.reset();
    m_waveforms.reset();
    m_queue.reset();
    m_store = nullptr;
    m_library.reset();
}

void TestMusicDraft::titleFromFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain") << "Bell.mp3"
                           << "Bell";
    // The extension with its dot is removed wherever it occurs, not just at the end: taking ".mp3"
    // out of "a.mp3.b.mp3" twice leaves "a.b".
    QTest::newRow("every occurrence goes") << "a.mp3.b.mp3"
                                           << "a.b";
    // The last extension decides what is removed, and letter case counts. Here that is ".mp3", so
    // the earlier ".Mp3" stays in the title.
    QTest::newRow("only the extension's case") << "x.Mp3.mp3"
                                               << "x.Mp3";
    QTest::newRow("upper-case extension") << "DOOR.WAV"
                                          << "DOOR";
    QTest::newRow("other dots stay") << "v1.2 mix.ogg"
                                     << "v1.2 mix";
    QTest::newRow("no extension") << "Bell"
                                  << "Bell";
    // Nothing follows the last dot, so there is no extension to take off and the dot itself stays.
    QTest::newRow("trailing dot") << "Bell."
                                  << "Bell.";
    QTest::newRow("Chinese") << "钟声.m4a"
                             << "钟声";
}

void TestMusicDraft::titleFromFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(MusicDraft::titleFromFileName(fileName), title);
}

void TestMusicDraft::chooseFile_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("title");

    const QUrl bell = QUrl::fromLocalFile(QStringLiteral("/home/u/Sounds/Bell.mp3"));
    QTest::newRow("empty title takes the name") << bell << ""
                                                << "/home/u/Sounds/Bell.mp3"
                                                << "Bell";
    QTest::newRow("typed title stays") << bell << "门铃"
                                       << "/home/u/Sounds/Bell.mp3"
                                       << "门铃";
    // The URL is percent-encoded; both the path and the title must come out decoded, with real
    // blanks.
    QTest::newRow("spaces in the path")
        << QUrl(QStringLiteral("file:///home/u/My%20Sounds/Door%20bell.wav")) << ""
        << "/home/u/My Sounds/Door bell.wav"
        << "Door bell";
    // An empty URL is what a closed chooser hands over. It has to leave the form as it is, without
    // an error.
    QTest::newRow("cancelled") << QUrl() << ""
                               << ""
                               << "";
    QTest::newRow("not a local file") << QUrl(QStringLiteral("https://example.org/a.mp3")) << ""
                                      << ""
                                      << "";
    // The trailing slash leaves the URL without a file name, so neither a path nor a title is
    // taken from it.
    QTest::newRow("a folder, no file")
        << QUrl::fromLocalFile(QStringLiteral("/home/u/Sounds/")) << ""
        << ""
        << "";
}

void TestMusicDraft::chooseFile()
{
    QFETCH(QUrl, url);
    QFETCH(QString, typedTitle);
    QFETCH(QString, src);
    QFETCH(QString, title);

    m_draft->startAdd();
    // The title has to be set before the file is chosen, because chooseFile looks at it at that
    // moment: an empty one is filled from the file name, a typed one is kept.
    m_draft->setTitle(typedTitle);
    m_draft->chooseFile(url);
    QCOMPARE(m_draft->src(), src);
    QCOMPARE(m_draft->title(), title);
}

void TestMusicDraft::fileFiltersMatchSoundFilesInAnyCase_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("isSound");

    // The names mix lower, upper and capitalised extensions, because matchesAny compares letter
    // case strictly and some systems' choosers do too.
    for (const char *name :
         {"Bell.mp3", "BELL.MP3", "a.aac", "a.m4a", "a.mp4", "a.alac", "a.caf", "a.aif", "a.AIFF",
          "a.aifc", "door.Wav", "a.flac", "a.ogg", "a.oga", "a.Opus"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("text file") << "notes.txt" << false;
    QTest::newRow("sound name, other type") << "a.mp3.txt" << false;
    // A glob written as "*mp3", without the dot, would let this name through.
    QTest::newRow("no extension") << "mp3" << false;
}

void TestMusicDraft::fileFiltersMatchSoundFilesInAnyCase()
{
    QFETCH(QString, fileName);
    QFETCH(bool, isSound);

    const QStringList filters = MusicDraft::fileNameFilters();
    QCOMPARE(filters.size(), 2);
    QCOMPARE(matchesAny(globsOf(filters.at(0)), fileName), isSound);
    // The second choice shows everything, for a format named in no list.
    QVERIFY(matchesAny(globsOf(filters.at(1)), fileName));
}

void TestMusicDraft::chooserOpensBesideTheCurrentFile()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The expected folder depends on the machine, so it is worked out here: the user's music
    // folder where it exists, otherwise the home folder. A location that is merely configured but
    // not present does not count.
    const QUrl fallback = QUrl::fromLocalFile(
        !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath());
    QCOMPARE(m_draft->startFolder(), fallback);

    QSignalSpy changed(m_draft.get(), &MusicDraft::srcChanged);
    // The library's own database file serves as the path simply because its folder is certain to
    // exist; startFolder needs the folder, not a sound.
    m_draft->setSrc(m_path);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_draft->startFolder(), QUrl::fromLocalFile(QFileInfo(m_path).path()));

    // A stored path whose folder is gone, or a built-in sound's bare name.
    m_draft->setSrc(QStringLiteral("/nowhere/at/all/x.wav"));
    QCOMPARE(m_draft->startFolder(), fallback);
    m_draft->setSrc(QStringLiteral("bell.ogg"));
    QCOMPARE(m_draft->startFolder(), fallback);
}

void TestMusicDraft::addStartsInTheCategoryAndItsColours()
{
    // Whatever was open before (here: a sound of category 5) does not carry over.
    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    // An empty title makes save fail and leaves the alert showing. startAdd then has something to
    // clear, along with the id, the category and the colours of U1.
    m_draft->setTitle({});
    m_draft->save();
    QVERIFY(m_draft->showAlert());
    QSignalSpy validity(m_draft.get(), &MusicDraft::validityChanged);

    m_draft->startAdd();
    QVERIFY(m_draft->isAdd());
    QCOMPARE(m_draft->type(), 1);
    QCOMPARE(m_draft->categoryChoice(), 0);
    QCOMPARE(m_draft->musicId(), QString());
    QCOMPARE(m_draft->index(), 1);
    QCOMPARE(m_draft->title(), QString());
    QCOMPARE(m_draft->src(), QString());
    QCOMPARE(m_draft->hotkey(), QString());
    // The colours of the category's built-in sound.
    QCOMPARE(m_draft->backcolor(), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(m_draft->forecolor(), QColor(Qt::black));
    QVERIFY(!m_draft->showAlert());
    // The form was already invalid and is invalid again, but the signal must still come, since a
    // view showing the message has to read it anew.
    QVERIFY(!validity.isEmpty());
    QCOMPARE(m_draft->errorMessage(), QStringLiteral("请填写标题"));

    // The page's category; one of the user's own sounds gives its colours
    // where the category has no built-in one; a category without a sound, the
    // fallback; the favourites page, or no category at all, the first.
    m_draft->startAdd(5);
    QCOMPARE(m_draft->type(), 5);
    QCOMPARE(m_draft->backcolor(), QColor(0x33, 0x66, 0x99));
    QCOMPARE(m_draft->forecolor(), QColor(Qt::white));
    m_draft->startAdd(9);
    QCOMPARE(m_draft->backcolor(), categorypalette::fallback.back);
    QCOMPARE(m_draft->forecolor(), categorypalette::fallback.fore);
    // 0 stands for the favourites page; 17 and -1 lie outside the sixteen categories on either
    // side.
    for (const qint64 notACategory : {0, 17, -1}) {
        m_draft->startAdd(notACategory);
        QCOMPARE(m_draft->type(), 1);
    }

    // Another category brings its colours until one is picked.
    m_draft->setType(5);
    QCOMPARE(m_draft->backcolor(), QColor(0x33, 0x66, 0x99));
    // Picking one of the two colours is enough to stop the category from changing either. After
    // this, category 1 would bring B1's green, yet the background stays at the #336699 that
    // category 5 had brought.
    m_draft->setForecolor(QColor(Qt::red));
    m_draft->setType(1);
    QCOMPARE(m_draft->backcolor(), QColor(0x33, 0x66, 0x99));
    QCOMPARE(m_draft->forecolor(), QColor(Qt::red));
    // An edited sound keeps its own colours whatever its category.
    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    m_draft->setType(1);
    QCOMPARE(m_draft->backcolor(), QColor(0x33, 0x66, 0x99));
}



void TestMusicDraft::editStartsFromTheStoredRecord()
{
    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    QVERIFY(!m_draft->isAdd());
    QCOMPARE(m_draft->musicId(), QStringLiteral("U1"));
    QCOMPARE(m_draft->type(), 5);
    // The draft's index reads 1 although the row of U1 holds position 7. Do not take it for the
    // stored position; editUpdatesTheSameRecord checks that saving leaves that column alone.
    QCOMPARE(m_draft->index(), 1);
    QCOMPARE(m_draft->title(), QStringLiteral("掌声"));
    QCOMPARE(m_draft->src(), QStringLiteral("/home/u/clap.wav"));
    QCOMPARE(m_draft->hotkey(), QStringLiteral("A"));
    QCOMPARE(m_draft->backcolor(), colorFromHex(QStringLiteral("#336699")));
    QCOMPARE(m_draft->forecolor(), colorFromHex(QStringLiteral("#FFFFFF")));
    QVERIFY(m_draft->isValid());

    // A sound that has gone leaves the form as it was.
    QVERIFY(!m_draft->startEdit(QStringLiteral("gone")));
    QCOMPARE(m_draft->musicId(), QStringLiteral("U1"));
}

void TestMusicDraft::categoryPickerOffersOnlySoundCategories_data()
{
    // Categories count from 1 and picker entries from 0, so the choice is the type less one: 16
    // gives 15. A type outside 1 to 16 has no entry and gives -1, the usual value for no
    // selection.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("choice");

    QTest::newRow("first") << qint64(1) << 0;
    QTest::newRow("last") << qint64(16) << 15;
    QTest::newRow("favourites view") << qint64(0) << -1;
    QTest::newRow("beyond the table") << qint64(17) << -1;
}

void TestMusicDraft::categoryPickerOffersOnlySoundCategories()
{
    QFETCH(qint64, type);
    QFETCH(int, choice);

    QCOMPARE(m_draft->categoryChoices().size(), 16);
    QCOMPARE(m_draft->categoryChoices().constFirst(), QStringLiteral("笑声音效"));
    m_draft->setType(type);
    QCOMPARE(m_draft->categoryChoice(), choice);

    // Picking an entry sets its category; anything else keeps the type.
    QSignalSpy typeChanged(m_draft.get(), &MusicDraft::typeChanged);
    // These are the first values outside the sixteen entries on each side, 0 to 15 being valid.
    m_draft->setCategoryChoice(-1);
    m_draft->setCategoryChoice(16);
    QCOMPARE(m_draft->type(), type);
    m_draft->setCategoryChoice(4);
    QCOMPARE(m_draft->type(), 5);
    // The count of one shows that the two refused choices sent no signal. It holds for every row
    // because none starts with type 5, so the last choice is a real change each time.
    QCOMPARE(typeChanged.count(), 1);
}

void TestMusicDraft::saveValidates_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("alert");

    QTest::newRow("empty title") << ""
                                 << "/home/u/a.mp3"
                                 << "请填写标题";
    QTest::newRow("empty path") << "门铃"
                                << ""
                                << "请选择音效文件";
    // One message is shown at a time, and the missing title comes before the missing file.
    QTest::newRow("both empty") << ""
                                << ""
                                << "请填写标题";
    // The title is not trimmed before the check, so a single blank passes and is saved.
    QTest::newRow("blank title is a title") << " "
                                            << "/home/u/a.mp3"
                                            << "";
    // Whether the file exists is not part of validation; a path that leads nowhere can be saved.
    QTest::newRow("path of no file") << "门铃"
                                     << "no/such/file.mp3"
                                     << "";
}

void TestMusicDraft::saveValidates()
{
    QFETCH(QString, title);
    QFETCH(QString, src);
    QFETCH(QString, alert);

    m_draft->startAdd();
    QSignalSpy validity(m_draft.get(), &MusicDraft::validityChanged);
    m_draft->setTitle(title);
    m_draft->setSrc(src);
    // The form starts empty, so setting an empty text changes nothing and sends no signal. Each
    // text that is filled sends one: two for a complete form, one when either field is missing,
    // none when both are.
    QCOMPARE(validity.count(), int(!title.isEmpty()) + int(!src.isEmpty()));
    QCOMPARE(m_draft->isValid(), alert.isEmpty());
    QCOMPARE(m_draft->errorMessage(), alert);

    QCOMPARE(m_draft->save(), alert.isEmpty());
    QCOMPARE(m_draft->showAlert(), !alert.isEmpty());
    QCOMPARE(m_draft->alertMsg(), alert);
    // Two rows come from init. A refused form must leave both the table and the store's list at
    // two, an accepted one brings both to three.
    QCOMPARE(rowCount(), alert.isEmpty() ? 3 : 2);
    QCOMPARE(m_store->count(), alert.isEmpty() ? 3 : 2);
    // The form keeps what was typed.
    QCOMPARE(m_draft->title(), title);
    QCOMPARE(m_draft->src(), src);

    m_draft->dismissAlert();
    QVERIFY(!m_draft->showAlert());
}

void TestMusicDraft::saveColours_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QString>("storedBack");
    QTest::addColumn<QString>("storedFore");

    QTest::newRow("different") << QColor(0xFF, 0, 0) << QColor(Qt::black) << "#FF0000"
                               << "#000000";
    // Text in the colour of its background could not be read. The background gives way and becomes
    // #FECF0F, while the text colour is stored as chosen.
    QTest::newRow("same") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << "#FECF0F"
                          << "#123456";
    QTest::newRow("opacity is not stored")
        << QColor(0xFF, 0xCC, 0, 77) << QColor(Qt::black) << "#FFCC00"
        << "#000000";
    // The colours count as the same once opacity is left out: alpha 40 and alpha 255 both end up
    // as #336699. Comparing the QColor values directly would find them different and store
    // unreadable text.
    QTest::newRow("same but for opacity")
        << QColor(0x33, 0x66, 0x99, 40) << QColor(0x33, 0x66, 0x99) << "#FECF0F"
        << "#336699";
}

void TestMusicDraft::saveColours()
{
    QFETCH(QColor, back);
    QFETCH(QColor, fore);
    QFETCH(QString, storedBack);
    QFETCH(QString, storedFore);

    fillAdd(QStringLiteral("门铃"));
    m_draft->setBackcolor(back);
    m_draft->setForecolor(fore);
    QVERIFY(m_draft->save());
    // The id is made during save and is not known beforehand; the new sound is found as the last
    // in the store's list.
    const Music added = m_store->musics().constLast();
    QCOMPARE(added.backcolor, storedBack);
    QCOMPARE(added.forecolor, storedFore);
    QCOMPARE(column(QStringLiteral("backcolor"), added.id).toString(), storedBack);
    QCOMPARE(column(QStringLiteral("forecolor"), added.id).toString(), storedFore);
}

void TestMusicDraft::addMakesANewUpperCaseUuidEachTime()
{
    fillAdd(QStringLiteral("门铃"));
    m_draft->setType(7);
    // The keypad modifier separates this key from the 3 above the letters, which would be stored
    // as plain "3".
    QVERIFY(m_draft->pressHotkey(Qt::Key_3, Qt::KeypadModifier, 0));
    QVERIFY(m_draft->save());
    // Saving the same form again adds a second sound, not a clash (without
    // the key, which the first one has now).
    m_draft->clearHotkey();
    QVERIFY(m_draft->save());

    QCOMPARE(m_store->count(), 4);
    // Added sounds go to the end of the list, so positions 2 and 3 follow the two rows from init
    // in the order they were saved.
    const QString first = m_store->musics().at(2).id;
    const QString second = m_store->musics().at(3).id;
    QVERIFY2(upperCaseUuid.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(upperCaseUuid.match(second).hasMatch(), qPrintable(second));
    QVERIFY(first != second);

    QCOMPARE(column(QStringLiteral("type"), first).toLongLong(), 7);
    QCOMPARE(column(QStringLiteral("title"), first).toString(), QStringLiteral("门铃"));
    // Stored by the key's name, as a key press looks it up.
    QCOMPARE(column(QStringLiteral("hotkey"), first).toString(), QStringLiteral("Pad 3"));
    QCOMPARE(column(QStringLiteral("hotkey"), second).toString(), QString());
    QCOMPARE(column(QStringLiteral("src"), first).toString(), QStringLiteral("/home/u/门铃.mp3"));
    // A sound added by the user starts out marked as a favourite as well as being marked the
    // user's own.
    QCOMPARE(column(QStringLiteral("favorite"), first).toLongLong(), 1);
    QCOMPARE(column(QStringLiteral("user"), first).toLongLong(), 1);
    QVERIFY(!m_draft->showAlert());
}

void TestMusicDraft::editUpdatesTheSameRecord()
{
    QVERIFY(m_draft->startEdit(QStringLiteral("B1")));
    // Entry 3 is category 4, as the picker counts from 0. B1 is a built-in sound, and editing one
    // is allowed.
    m_draft->setCategoryChoice(3);
    m_draft->setTitle(QStringLiteral("大钟"));
    m_draft->setHotkey(QStringLiteral("Pad 1"));
    m_draft->setBackcolor(QColor(0, 0, 0xFF));
    QVERIFY(m_draft->save());

    QCOMPARE(rowCount(), 2);
    const Music edited = m_store->musicById(QStringLiteral("B1")).value();
    QCOMPARE(edited.type, 4);
    QCOMPARE(edited.title, QStringLiteral("大钟"));
    QCOMPARE(edited.hotkey, QStringLiteral("Pad 1"));
    QCOMPARE(edited.backcolor, QStringLiteral("#0000FF"));
    QCOMPARE(column(QStringLiteral("type"), QStringLiteral("B1")).toLongLong(), 4);
    QCOMPARE(column(QStringLiteral("title"), QStringLiteral("B1")).toString(),
             QStringLiteral("大钟"));
    // An edit never touches the position, the favourite mark or the owner.
    QCOMPARE(column(QStringLiteral("[index]"), QStringLiteral("B1")).toLongLong(), 3);
    QCOMPARE(column(QStringLiteral("favorite"), QStringLiteral("B1")).toLongLong(), 1);
    QCOMPARE(column(QStringLiteral("user"), QStringLiteral("B1")).toLongLong(), 0);
}

void TestMusicDraft::refusedSaveKeepsTheFormAndSaysSo_data()
{
    QTest::addColumn<bool>("isAdd");
    QTest::addColumn<QString>("sql");

    // The trigger makes SQLite itself refuse the write, so the draft goes through its real failure
    // path. Each row blocks the one statement its kind of save depends on.
    QTest::newRow("insert refused") << true
                                    << "create trigger refuse before insert on tb_music "
                                       "begin select raise(abort, 'refused'); end;";
    QTest::newRow("update refused") << false
                                    << "create trigger refuse before update on tb_music "
                                       "begin select raise(abort, 'refused'); end;";
}

void TestMusicDraft::refusedSaveKeepsTheFormAndSaysSo()
{
    QFETCH(bool, isAdd);
    QFETCH(QString, sql);

    if (isAdd)
        fillAdd(QStringLiteral("门铃"));
    else
        QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    // No other sound has Z, so save gets as far as writing and does not stop at the question about
    // a shared hotkey.
    m_draft->setHotkey(QStringLiteral("Z"));
    QVERIFY(fixture::exec(m_path, sql));
    const qint64 rowsBefore = rowCount();
    QSignalSpy alert(m_draft.get(), &MusicDraft::alertChanged);

    QVERIFY(!m_draft->save());
    QCOMPARE(alert.count(), 1);
    QVERIFY(m_draft->showAlert());
    QCOMPARE(m_draft->alertMsg(), QStringLiteral("保存失败，请重试"));
    QCOMPARE(m_draft->hotkey(), QStringLiteral("Z"));
    QCOMPARE(m_draft->isAdd(), isAdd);
    QCOMPARE(rowCount(), rowsBefore);
    // The list in memory must not run ahead of the table: still two sounds, and U1 still has its
    // old key, although the form shows Z.
    QCOMPARE(m_store->count(), 2);
    QCOMPARE(m_store->musicById(QStringLiteral("U1"))->hotkey, QStringLiteral("A"));
}

void TestMusicDraft::soundDeletedMeanwhileIsSaidAndNotRetried_data()
{
    QTest::addColumn<bool>("throughTheStore");
    // By another window of the board (the list loses it too) or by another
    // program (only the table does).
    QTest::newRow("deleted in another window") << true;
    QTest::newRow("deleted by another program") << false;
}

void TestMusicDraft::soundDeletedMeanwhileIsSaidAndNotRetried()
{
    QFETCH(bool, throughTheStore);
    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    const QString title = m_draft->title();
    m_draft->setTitle(QStringLiteral("新名字"));
    // Deleting through the store updates its list too. The SQL delete deliberately has no
    // loadMusics after it, so the store goes on listing a sound whose row is gone, and the draft
    // can find out only when its update meets no row.
    if (throughTheStore)
        QVERIFY(m_store->deleteMusic(*m_store->musicById(QStringLiteral("U1"))));
    else
        QVERIFY(fixture::exec(m_path, QStringLiteral("delete from tb_music where id = 'U1';")));
    QSignalSpy alert(m_draft.get(), &MusicDraft::alertChanged);
    QSignalSpy gone(m_draft.get(), &MusicDraft::soundGone);

    QVERIFY(!m_draft->save());
    // No retry is offered: the sheet closes and the window says why.
    QCOMPARE(alert.count(), 0);
    QCOMPARE(gone.count(), 1);
    // The name in the message differs between the rows. With the sound gone from the store it is
    // the title just typed; with the sound still in the store's list it is the title from before
    // the edit.
    QCOMPARE(gone.at(0).at(0).toString(),
             QStringLiteral("音效已不存在: ") + (throughTheStore ? QStringLiteral("新名字") : title));
    // The typed form must not come back as a new sound; B1 alone is left.
    QCOMPARE(rowCount(), 1);
}

void TestMusicDraft::hotkeyFieldRecordsTheKeyPressed_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("hotkey");
    // This is what pressHotkey returns, true when the field has dealt with the key itself. A
    // refused key is still dealt with: it leaves the old hotkey and adds a warning. With false the
    // key is left for others to handle, and no warning appears.
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("warns");

    const int none = Qt::NoModifier;
    // The field starts from "A" every time.
    QTest::newRow("letter") << int(Qt::Key_Z) << none << "Z" << true << false;
    // Shift is ignored for letters, so a sound has one key whether or not Shift is held.
    QTest::newRow("shifted letter is the same key") << int(Qt::Key_Q) << int(Qt::ShiftModifier)
                                                    << "Q" << true << false;
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << true << false;
    QTest::newRow("keypad digit") << int(Qt::Key_3) << int(Qt::KeypadModifier) << "Pad 3" << true
                                  << false;
    QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << none << "" << true << false;
    QTest::newRow("Delete clears") << int(Qt::Key_Delete) << none << "" << true << false;
    QTest::newRow("Space stops, so it is refused") << int(Qt::Key_Space) << none << "A" << true
                                                   << true;
    QTest::newRow("key outside the table is refused") << int(Qt::Key_F5) << none << "A" << true
                                                      << true;
    QTest::newRow("punctuation is refused") << int(Qt::Key_Comma) << none << "A" << true << true;
    // Tab, Return and Escape must be passed on, or the sheet could not be left, saved or cancelled
    // from the keyboard while this field has the focus.
    QTest::newRow("Tab moves on") << int(Qt::Key_Tab) << none << "A" << false << false;
    QTest::newRow("Return saves") << int(Qt::Key_Return) << none << "A" << false << false;
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << none << "A" << false << false;
    QTest::newRow("a shortcut is not a key") << int(Qt::Key_N) << int(Qt::ControlModifier) << "A"
                                             << false << false;
    QTest::newRow("Shift alone waits for the key") << int(Qt::Key_Shift)
                                                   << int(Qt::ShiftModifier) << "A" << false
                                                   << false;
}

void TestMusicDraft::hotkeyFieldRecordsTheKeyPressed()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, hotkey);
    QFETCH(bool, used);
    QFETCH(bool, warns);

    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    QCOMPARE(m_draft->hotkey(), QStringLiteral("A"));
    QVERIFY(m_draft->hotkeyWarning().isEmpty());
    QSignalSpy hotkeyChanged(m_draft.get(), &MusicDraft::hotkeyChanged);

    QCOMPARE(m_draft->pressHotkey(key, modifiers, 0), used);
    QCOMPARE(m_draft->hotkey(), hotkey);
    // The rows expecting "A" are those where nothing changes, so they must not signal; any other
    // result, clearing included, signals once.
    QCOMPARE(hotkeyChanged.count(), hotkey == QLatin1String("A") ? 0 : 1);
    QCOMPARE(!m_draft->hotkeyWarning().isEmpty(), warns);

    // The next key that is one replaces both the key and the note.
    QVERIFY(m_draft->pressHotkey(Qt::Key_K, Qt::NoModifier, 0));
    QCOMPARE(m_draft->hotkey(), QStringLiteral("K"));
    QVERIFY(m_draft->hotkeyWarning().isEmpty());
    // K belongs to no other sound, so the save goes through without a question.
    QVERIFY(m_draft->save());
    QCOMPARE(column(QStringLiteral("hotkey"), QStringLiteral("U1")).toString(), QStringLiteral("K"));
}

void TestMusicDraft::storedHotkeyThatNoKeyPlaysIsFlagged_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("warns");

    QTest::newRow("key name") << "Z" << false;
    QTest::newRow("keypad name") << "Pad 3" << false;
    QTest::newRow("none") << "" << false;
    // Stored names are compared exactly with the names of real keys, so "a" is not "A" and would
    // never be found by a key press. Such values can get in through other programs that write the
    // table.
    QTest::newRow("lower case") << "a" << true;
    QTest::newRow("keypad, lower case") << "pad 3" << true;
    QTest::newRow("trailing blank") << "A " << true;
    QTest::newRow("the stop key") << "Space" << true;
    QTest::newRow("two letters") << "AB" << true;
}

void TestMusicDraft::storedHotkeyThatNoKeyPlaysIsFlagged()
{
    QFETCH(QString, stored);
    QFETCH(bool, warns);

    // The value is written by SQL because pressHotkey would refuse most of these. The store must
    // then reload, or the form would open with the old "A".
    QVERIFY(fixture::exec(m_path, QStringLiteral("update tb_music set hotkey = '%1' where id = 'U1'")
                                      .arg(stored)));
    m_store->loadMusics();
    QSignalSpy warning(m_draft.get(), &MusicDraft::hotkeyWarningChanged);
    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    QCOMPARE(m_draft->hotkey(), stored);
    // Opening a sound signals in every row, also where there is no warning, so that a message from
    // an earlier sound does not linger.
    QVERIFY(!warning.isEmpty());
    QCOMPARE(!m_draft->hotkeyWarning().isEmpty(), warns);
    // The message quotes the stored text exactly, which makes a trailing blank visible: 「A 」.
    if (warns)
        QVERIFY2(m_draft->hotkeyWarning().contains(u'「' + stored + u'」'),
                 qPrintable(m_draft->hotkeyWarning()));

    // Clearing it, or pressing a real key, ends the warning.
    m_draft->clearHotkey();
    QVERIFY(m_draft->hotkeyWarning().isEmpty());
}

void TestMusicDraft::savingAnotherSoundsHotkeyAsksFirst_data()
{
    QTest::addColumn<bool>("isAdd");
    QTest::addColumn<bool>("moveIt");

    QTest::newRow("add, move it") << true << true;
    QTest::newRow("add, cancel") << true << false;
    QTest::newRow("edit, move it") << false << true;
    QTest::newRow("edit, cancel") << false << false;
}

void TestMusicDraft::savingAnotherSoundsHotkeyAsksFirst()
{
    QFETCH(bool, isAdd);
    QFETCH(bool, moveIt);

    if (isAdd)
        fillAdd(QStringLiteral("门铃"));
    else
        QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    // "C" belongs to the built-in 钟声.
    QVERIFY(m_draft->pressHotkey(Qt::Key_C, Qt::NoModifier, 0));
    QSignalSpy conflict(m_draft.get(), &MusicDraft::conflictChanged);

    // False here means that a question is open, not that writing failed, which is why showAlert
    // has to stay false below. The caller answers with saveTakingHotkey or dismissConflict.
    QVERIFY(!m_draft->save());
    QCOMPARE(conflict.count(), 1);
    QVERIFY(m_draft->showConflict());
    QCOMPARE(m_draft->conflictMessage(), QStringLiteral("快捷键 C 已用于「钟声」，改为本音效？"));
    QVERIFY(!m_draft->showAlert());
    // Nothing is written while the question is open.
    QCOMPARE(rowCount(), 2);
    QCOMPARE(column(QStringLiteral("hotkey"), QStringLiteral("B1")).toString(), QStringLiteral("C"));
    QCOMPARE(column(QStringLiteral("hotkey"), QStringLiteral("U1")).toString(), QStringLiteral("A"));

    if (moveIt) {
        // Writes two records: this sound gets C and B1 loses it. The checks below read both from
        // the table and from the store, because a key press must find one owner and not the
        // earlier one.
        QVERIFY(m_draft->saveTakingHotkey());
        QVERIFY(!m_draft->showConflict());
        const QString id = isAdd ? m_store->musics().constLast().id : QStringLiteral("U1");
        QCOMPARE(column(QStringLiteral("hotkey"), id).toString(), QStringLiteral("C"));
        QCOMPARE(column(QStringLiteral("hotkey"), QStringLiteral("B1")).toString(), QString());
        QCOMPARE(m_store->musicById(QStringLiteral("B1"))->hotkey, QString());
        // firstWithHotkey returns the first match, and B1 stands before an added sound in the
        // list. Getting the new id therefore proves that B1 has let the key go.
        QCOMPARE(m_store->firstWithHotkey(QStringLiteral("C"))->id, id);
        QCOMPARE(rowCount(), isAdd ? 3 : 2);
    } else {
        m_draft->dismissConflict();
        QVERIFY(!m_draft->showConflict());
        // Back on the sheet with the form as it was.
        QCOMPARE(m_draft->hotkey(), QStringLiteral("C"));
        QCOMPARE(m_draft->isAdd(), isAdd);
        QCOMPARE(rowCount(), 2);
        QCOMPARE(m_store->firstWithHotkey(QStringLiteral("C"))->id, QStringLiteral("B1"));
        // Its own key again: nothing to ask.
        QVERIFY(m_draft->pressHotkey(isAdd ? Qt::Key_K : Qt::Key_A, Qt::NoModifier, 0));
        QVERIFY(m_draft->save());
        QVERIFY(!m_draft->showConflict());
    }
}

// A core application is needed although no window is shown: waiting for the waveform depends on a
// running event loop.
QTEST_GUILESS_MAIN(TestMusicDraft)

#include "tst_musicdraft.moc"

void TestMusicDraft::builtInSoundIsEditedUnderItsShownTitle_data()
{
    QTest::addColumn<QString>("typed"); // empty: the title is left as shown
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The shown title is the English one as long as the stored title is the built-in Chinese text.
    // A title of the user's own is shown as it was typed.
    QTest::newRow("left as shown") << "" << "哈哈大笑" << "Big laugh";
    QTest::newRow("renamed") << "My laugh" << "My laugh" << "My laugh";
    // Typing the Chinese title by hand ends up the same as leaving the title alone: it is stored
    // as it is and shown in English again.
    QTest::newRow("given the stored title") << "哈哈大笑" << "哈哈大笑" << "Big laugh";
}

// An English reader edits a built-in sound under its English name; saved
// without a new title, the library keeps the Chinese one (and the console
// prints it), so the sound still reads in either language.
void TestMusicDraft::builtInSoundIsEditedUnderItsShownTitle()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Created before the sound is opened and kept to the end of the test, since the titles are
    // read in English both before and after saving.
    const InterfaceTranslation translation(InterfaceLanguage::English);
    const QString id = QStringLiteral("E305CF12-06F6-5E49-B195-AE757F20B09A");
    QVERIFY(fixture::exec(m_path, QStringLiteral("insert into tb_music values (1,'%1',1,'哈哈大笑','',"
                                                 "'laugh_big.ogg','#FECF0F','#000000',0,0);")
                                      .arg(id)));
    m_store->loadMusics();
    QVERIFY(m_draft->startEdit(id));
    QCOMPARE(m_draft->title(), QStringLiteral("Big laugh"));
    if (!typed.isEmpty())
        m_draft->setTitle(typed);
    // Gives the save a real change even in the row that leaves the title alone.
    m_draft->setHotkey(QStringLiteral("Z"));
    QVERIFY(m_draft->save());
    QCOMPARE(column(QStringLiteral("title"), id).toString(), stored);
    // The form is filled again from the saved record; without this the title would be the text
    // still standing in the form.
    QVERIFY(m_draft->startEdit(id));
    QCOMPARE(m_draft->title(), shown);
}

void TestMusicDraft::timesReadAndWrite_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("ms"); // -1: refused
    QTest::addColumn<QString>("shown");

    // One minute is 60000 ms and 23.456 seconds are 23456 ms, together 83456.
    QTest::newRow("m:ss.mmm") << "1:23.456" << qint64(83456) << "1:23.456";
    QTest::newRow("m:ss") << "0:05" << qint64(5000) << "0:05.000";
    // Without a colon the number is plain seconds and may pass 59; it is shown again as minutes
    // and seconds.
    QTest::newRow("seconds") << "83.5" << qint64(83500) << "1:23.500";
    QTest::newRow("comma") << "2,25" << qint64(2250) << "0:02.250";
    // Minutes have no upper limit, as there is no hours part: 61 times 60000 plus 1 is 3660001.
    QTest::newRow("an hour") << "61:00.001" << qint64(3660001) << "61:00.001";
    QTest::newRow("spaces around") << " 0:01.2 " << qint64(1200) << "0:01.200";
    // After a minutes part the seconds must stay below 60. The input is refused, not carried over
    // to 2:00.
    QTest::newRow("60 seconds in a minute") << "1:60" << qint64(-1) << "";
    QTest::newRow("negative") << "-1" << qint64(-1) << "";
    QTest::newRow("hours") << "1:02:03" << qint64(-1) << "";
    // A time finer than a millisecond is refused and not rounded.
    QTest::newRow("four decimals") << "1.2345" << qint64(-1) << "";
    QTest::newRow("words") << "soon" << qint64(-1) << "";
    QTest::newRow("empty") << "" << qint64(-1) << "";
}

void TestMusicDraft::timesReadAndWrite()
{
    QFETCH(QString, typed);
    QFETCH(qint64, ms);
    QFETCH(QString, shown);
    const auto parsed = MusicDraft::parseTime(typed);
    // Negative times are refused, so -1 cannot be mistaken for a time that was read.
    QCOMPARE(parsed.value_or(-1), ms);
    if (parsed)
        QCOMPARE(MusicDraft::timeText(*parsed), shown);
}

void TestMusicDraft::optionsAreCheckedAgainstTheFile_data()
{
    // What the sound had stored (as another version or a changed file left
    // it), what is then set in the editor, and what the draft makes of it.
    QTest::addColumn<QString>("stored");   // values for tb_sound_options, or ""
    QTest::addColumn<double>("gainDb");    // NaN: not set
    // -1 cannot mean "not set" here, because in these columns it already stands for an end at the
    // end of the file. The gain uses NaN for the same reason: 0 dB is a real setting.
    QTest::addColumn<qint64>("startMs");   // -2: not set
    QTest::addColumn<qint64>("endMs");     // -2: not set
    QTest::addColumn<int>("fadeInMs");     // -2: not set
    QTest::addColumn<double>("wantGain");
    QTest::addColumn<qint64>("wantStart");
    QTest::addColumn<qint64>("wantEnd");
    QTest::addColumn<int>("wantFadeIn");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("note");

    const double unset = std::nan("");
    QTest::newRow("as the file is") << "" << unset << qint64(-2) << qint64(-2) << -2 << 0.0
                                    << qint64(0) << qint64(-1) << 0 << "" << "";
    QTest::newRow("trimmed") << "" << 3.5 << qint64(1000) << qint64(4000) << 300 << 3.5
                             << qint64(1000) << qint64(4000) << 300 << "" << "";
    // A gain of 25 dB comes down to 10 and a fade of -40 ms up to 0. Values out of range are drawn
    // to the nearest limit without a problem or a note.
    QTest::newRow("too loud, too quiet fade") << "" << 25.0 << qint64(-2) << qint64(-2) << -40
                                              << 10.0 << qint64(0) << qint64(-1) << 0 << ""
                                              << "";
    // The other ends of both ranges: -99 dB becomes -30, and a fade of 9000 ms becomes 5000.
    QTest::newRow("too quiet, too long fade") << "" << -99.0 << qint64(-2) << qint64(-2) << 9000
                                              << -30.0 << qint64(0) << qint64(-1) << 5000 << ""
                                              << "";
    QTest::newRow("negative start") << "" << unset << qint64(-500) << qint64(-2) << -2 << 0.0
                                    << qint64(0) << qint64(-1) << 0 << "" << "";
    // Both times are kept as entered and reported as a problem. They are neither swapped nor
    // moved, so the user can correct whichever one is wrong.
    QTest::newRow("end before start") << "" << unset << qint64(3000) << qint64(2000) << -2 << 0.0
                                      << qint64(3000) << qint64(2000) << 0
                                      << "结束须在开始之后" << "";
    QTest::newRow("end at start") << "" << unset << qint64(2000) << qint64(2000) << -2 << 0.0
                                  << qint64(2000) << qint64(2000) << 0 << "结束须在开始之后"
                                  << "";
    // An end at exactly 5000 ms, the length of the file, becomes -1, the same as having set no
    // end.
    QTest::newRow("end at the file's end") << "" << unset << qint64(-2) << qint64(5000) << -2
                                           << 0.0 << qint64(0) << qint64(-1) << 0 << "" << "";
    // A start typed past the end is held at the length, 5000. Nothing would be left to play from
    // there, so it is still a problem and cannot be saved.
    QTest::newRow("start past the end set") << "" << unset << qint64(9000) << qint64(-2) << -2
                                            << 0.0 << qint64(5000) << qint64(-1) << 0
                                            << "开始超出了声音的长度" << "";
    // The file got shorter since its options were set.
    QTest::newRow("stored end past the file's end")
        << "'W1', 0, 1000, 8000, 0, 0, 0, 0" << unset << qint64(-2) << qint64(-2) << -2 << 0.0
        << qint64(1000) << qint64(-1) << 0 << ""
        << "文件比所设的结束短，结束已改为文件末尾";
    // Unlike a typed start, a stored one is shown unchanged at 7000, so the user sees what was
    // saved. An end past the file can be repaired with a note, but no start can be guessed, so
    // this blocks saving.
    QTest::newRow("stored start past the file's end")
        << "'W1', -6, 7000, null, 0, 100, 0, 0" << unset << qint64(-2) << qint64(-2) << -2
        << -6.0 << qint64(7000) << qint64(-1) << 100 << "开始超出了声音的长度" << "";
}

void TestMusicDraft::optionsAreCheckedAgainstTheFile()
{
    QFETCH(QString, stored);
    QFETCH(double, gainDb);
    QFETCH(qint64, startMs);
    QFETCH(qint64, endMs);
    QFETCH(int, fadeInMs);
    QFETCH(double, wantGain);
    QFETCH(qint64, wantStart);
    QFETCH(qint64, wantEnd);
    QFETCH(int, wantFadeIn);
    QFETCH(QString, problem);
    QFETCH(QString, note);

    shapeWithASoundOfFiveSeconds();
    // The options have to be in the table before the sound is opened, since the form is filled at
    // that point. ready must succeed first, as the insert needs tb_sound_options to be there.
    if (!stored.isEmpty()) {
        SoundOptionsTable table(m_library->db());
        QVERIFY(table.ready());
        QVERIFY(fixture::exec(m_path, QStringLiteral("insert into tb_sound_options values (%1);")
                                          .arg(stored)));
    }
    editTheSoundOfFiveSeconds();
    // isnan is needed because NaN is unequal to everything, itself included; a plain comparison
    // would treat "not set" as a value.
    if (!std::isnan(gainDb))
        m_draft->setGainDb(gainDb);
    if (startMs != -2)
        m_draft->setStartMs(startMs);
    if (endMs != -2)
        m_draft->setEndMs(endMs);
    if (fadeInMs != -2)
        m_draft->setFadeInMs(fadeInMs);

    QCOMPARE(m_draft->gainDb(), wantGain);
    QCOMPARE(m_draft->startMs(), wantStart);
    QCOMPARE(m_draft->endMs(), wantEnd);
    QCOMPARE(m_draft->fadeInMs(), wantFadeIn);
    QCOMPARE(m_draft->optionsProblem(), problem);
    QCOMPARE(m_draft->optionsNote(), note);
    QCOMPARE(m_draft->isValid(), problem.isEmpty());

    // What cannot be saved is said and nothing is written; what can is
    // written as shown.
    const QVariant storedStart = optionColumn(QStringLiteral("start_ms"), QStringLiteral("W1"));
    // Changes the record as well as the options. If the options have a problem, this new title
    // must not reach the table either.
    m_draft->setTitle(QStringLiteral("改过"));
    QCOMPARE(m_draft->save(), problem.isEmpty());
    if (!problem.isEmpty()) {
        QCOMPARE(m_draft->alertMsg(), problem);
        QCOMPARE(column(QStringLiteral("title"), QStringLiteral("W1")).toString(),
                 QStringLiteral("五秒"));
        QCOMPARE(optionColumn(QStringLiteral("start_ms"), QStringLiteral("W1")), storedStart);
        return;
    }
    QCOMPARE(column(QStringLiteral("title"), QStringLiteral("W1")).toString(),
             QStringLiteral("改过"));
    SoundOptionsTable table(m_library->db());
    const SoundOptions saved = table.optionsFor(QStringLiteral("W1"));
    QCOMPARE(saved.gainDb, wantGain);
    QCOMPARE(saved.startMs, wantStart);
    // The table has an empty optional where the draft says -1: both mean that the sound plays to
    // the end of its file.
    QCOMPARE(saved.endMs.value_or(-1), wantEnd);
    QCOMPARE(saved.fadeInMs, wantFadeIn);
}

void TestMusicDraft::optionsAndRecordAreSavedTogetherOrNotAtAll_data()
{
    QTest::addColumn<QString>("refuse"); // a trigger that refuses one of the writes
    QTest::addColumn<bool>("takeHotkey");
    QTest::addColumn<bool>("saved");

    QTest::newRow("both written") << "" << false << true;
    QTest::newRow("both written, hotkey moved") << "" << true << true;
    QTest::newRow("record refused")
        << "create trigger refuse before update on tb_music begin select raise(abort, 'no'); end;"
        << false << false;
    // Here up to three writes belong together: the options, the record of W1 and the hotkey taken
    // from U1. If one is refused, U1 must keep its key.
    QTest::newRow("record refused, hotkey moved")
        << "create trigger refuse before update on tb_music begin select raise(abort, 'no'); end;"
        << true << false;
    // Refuses the options and not the record, so a draft that wrote each on its own would leave
    // the new title behind.
    QTest::newRow("options refused")
        << "create trigger refuse before insert on tb_sound_options "
           "begin select raise(abort, 'no'); end;"
        << false << false;
}

void TestMusicDraft::optionsAndRecordAreSavedTogetherOrNotAtAll()
{
    QFETCH(QString, refuse);
    QFETCH(bool, takeHotkey);
    QFETCH(bool, saved);

    shapeWithASoundOfFiveSeconds();
    editTheSoundOfFiveSeconds();
    // SQLite cannot create a trigger on a table that does not exist, so the options table must be
    // there before the refusing statement runs.
    QVERIFY(SoundOptionsTable(m_library->db()).ready());
    if (!refuse.isEmpty())
        QVERIFY(fixture::exec(m_path, refuse));
    m_draft->setTitle(QStringLiteral("改过"));
    m_draft->setStartMs(1500);
    m_draft->setLoop(true);
    if (takeHotkey)
        m_draft->setHotkey(QStringLiteral("A")); // U1's
    // optionsSaved tells others that new options are in the table, so it may come only after
    // everything has been written, and not at all after a refusal.
    QSignalSpy written(m_draft.get(), &MusicDraft::optionsSaved);

    QCOMPARE(takeHotkey ? m_draft->saveTakingHotkey() : m_draft->save(), saved);
    QCOMPARE(written.count(), saved ? 1 : 0);
    QCOMPARE(column(QStringLiteral("title"), QStringLiteral("W1")).toString(),
             saved ? QStringLiteral("改过") : QStringLiteral("五秒"));
    // W1 had no options row to begin with, so after a failed save there must still be none.
    QCOMPARE(optionColumn(QStringLiteral("start_ms"), QStringLiteral("W1")),
             saved ? QVariant(qint64(1500)) : QVariant());
    QCOMPARE(column(QStringLiteral("hotkey"), QStringLiteral("U1")).toString(),
             saved && takeHotkey ? QString() : QStringLiteral("A"));
    if (!saved) {
        QCOMPARE(m_draft->alertMsg(), QStringLiteral("保存失败，请重试"));
        // The form keeps the new start for another try, while the store goes on listing the old
        // title.
        QCOMPARE(m_draft->startMs(), qint64(1500));
        QCOMPARE(m_store->musicById(QStringLiteral("W1"))->title, QStringLiteral("五秒"));
    }
    // The library is left out of any transaction: the next write works.
    QVERIFY(fixture::exec(m_path, QStringLiteral("drop trigger if exists refuse;")));
    // With the trigger gone, the same form must save without being filled in again. Rows that were
    // saved the first time simply save once more.
    QVERIFY(takeHotkey ? m_draft->saveTakingHotkey() : m_draft->save());
}

void TestMusicDraft::previewAsksForTheOptionsAsSet()
{
    shapeWithASoundOfFiveSeconds();
    editTheSoundOfFiveSeconds();
    QSignalSpy asked(m_draft.get(), &MusicDraft::previewRequested);
    QSignalSpy stop(m_draft.get(), &MusicDraft::previewStopRequested);
    // These settings are not saved before the preview. They have to travel with the signal,
    // because a player that looked in the table would not find them.
    m_draft->setStartMs(1200);
    m_draft->setGainDb(-6);
    m_draft->togglePreview();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), m_draft->src());
    const auto options = asked.at(0).at(1).value<SoundOptions>();
    QCOMPARE(options.startMs, qint64(1200));
    QCOMPARE(options.gainDb, -6.0);
    // The player says it plays: the same button stops it, as do a closing
    // sheet and another sound.
    m_draft->setPreviewing(true);
    m_draft->togglePreview();
    QCOMPARE(stop.count(), 1);
    QCOMPARE(asked.count(), 1);
    QVERIFY(m_draft->startEdit(QStringLiteral("U1")));
    // The draft has not been told that playing ended, so opening another sound sends a stop of its
    // own, the second one.
    QCOMPARE(stop.count(), 2);
}
