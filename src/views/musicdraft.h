#pragma once

#include "board/soundhealth.h"
#include "views/categorypalette.h"
#include "library/soundoptions.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

class Database;
class QKeyEvent;
class SoundOptionsTable;
class Store;
class Waveforms;
struct Music;
struct Waveform;

// The sound editor's state: one sound being added or edited, checked and
// turned into a record only when it is saved. The sheet binds its fields to
// these properties; nothing reaches the store before save().
class MusicDraft : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("library/store.h")
    QML_ELEMENT

    Q_PROPERTY(Store *store READ store NOTIFY storeChanged)
    Q_PROPERTY(bool isAdd READ isAdd NOTIFY isAddChanged)
    // `id` would clash with QML's object ids, hence the longer name.
    Q_PROPERTY(QString musicId READ musicId NOTIFY musicIdChanged)
    Q_PROPERTY(qint64 type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(qint64 index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString src READ src WRITE setSrc NOTIFY srcChanged)
    // Set by the keys pressed in the hotkey field (pressHotkey, clearHotkey),
    // never typed.
    Q_PROPERTY(QString hotkey READ hotkey NOTIFY hotkeyChanged)
    // Why the hotkey field needs attention: a stored hotkey that no key
    // plays, or a key just pressed that cannot be one. Empty when all is well.
    Q_PROPERTY(QString hotkeyWarning READ hotkeyWarning NOTIFY hotkeyWarningChanged)
    Q_PROPERTY(QColor backcolor READ backcolor WRITE setBackcolor NOTIFY backcolorChanged)
    Q_PROPERTY(QColor forecolor READ forecolor WRITE setForecolor NOTIFY forecolorChanged)

    Q_PROPERTY(bool isValid READ isValid NOTIFY validityChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY validityChanged)
    Q_PROPERTY(bool showAlert READ showAlert NOTIFY alertChanged)
    Q_PROPERTY(QString alertMsg READ alertMsg NOTIFY alertChanged)
    // Saving would take the hotkey from another sound: the question to ask.
    Q_PROPERTY(bool showConflict READ showConflict NOTIFY conflictChanged)
    Q_PROPERTY(QString conflictMessage READ conflictMessage NOTIFY conflictChanged)

    // The category picker: the sound categories only (not the favourites
    // view), and the chosen entry, -1 while `type` is none of them.
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices CONSTANT)
    Q_PROPERTY(int categoryChoice READ categoryChoice WRITE setCategoryChoice NOTIFY typeChanged)
    // Why the sound's file cannot be played, as last found; empty when
    // nothing is known against it. The editor then offers to relocate it.
    Q_PROPERTY(QString fileProblem READ fileProblem NOTIFY srcChanged)
    // The file chooser's name filters.
    Q_PROPERTY(QStringList fileNameFilters READ fileNameFilters CONSTANT)
    // Where the file chooser opens: beside the current sound file when it
    // exists, else the user's music folder, else home.
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY srcChanged)

    // How the sound plays (saved beside the record, in the same write).
    // Setting a value out of its range clamps it.
    Q_PROPERTY(double gainDb READ gainDb WRITE setGainDb NOTIFY optionsChanged)
    Q_PROPERTY(QString gainText READ gainText NOTIFY optionsChanged)
    Q_PROPERTY(qint64 startMs READ startMs WRITE setStartMs NOTIFY optionsChanged)
    // -1: to the file's end.
    Q_PROPERTY(qint64 endMs READ endMs WRITE setEndMs NOTIFY optionsChanged)
    // m:ss.mmm; the end shows the file's length while it is the file's end.
    Q_PROPERTY(QString startText READ startText NOTIFY optionsChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY optionsChanged)
    // Where the handles stand on the waveform, 0 … 1 of the file's length.
    Q_PROPERTY(double startFraction READ startFraction NOTIFY optionsChanged)
    Q_PROPERTY(double endFraction READ endFraction NOTIFY optionsChanged)
    Q_PROPERTY(bool loop READ loop WRITE setLoop NOTIFY optionsChanged)
    Q_PROPERTY(int fadeInMs READ fadeInMs WRITE setFadeInMs NOTIFY optionsChanged)
    Q_PROPERTY(int fadeOutMs READ fadeOutMs WRITE setFadeOutMs NOTIFY optionsChanged)
    Q_PROPERTY(bool pressAgainStops READ pressAgainStops WRITE setPressAgainStops
                   NOTIFY optionsChanged)
    // Why the options cannot be saved as they are (end before start, a start
    // past the file's end); empty when they can.
    Q_PROPERTY(QString optionsProblem READ optionsProblem NOTIFY optionsChanged)
    // What the draft changed by itself when the file turned out shorter than
    // the options (the file changed since they were set).
    Q_PROPERTY(QString optionsNote READ optionsNote NOTIFY optionsChanged)

    // The file's length as it plays, -1 until its waveform is known.
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY waveformChanged)
    Q_PROPERTY(bool waveformLoading READ waveformLoading NOTIFY waveformChanged)
    // Why there is no waveform to show, empty while there is or it loads.
    Q_PROPERTY(QString waveformProblem READ waveformProblem NOTIFY waveformChanged)
    // Whether the preview plays.
    Q_PROPERTY(bool previewing READ previewing NOTIFY previewingChanged)

public:
    explicit MusicDraft(QObject *parent = nullptr);
    explicit MusicDraft(Store &store, QObject *parent = nullptr);
    ~MusicDraft() override;

    // What shaping a sound needs beyond the store; each may be missing (the
    // editor then offers what it can). The preview goes out as requests
    // (previewRequested) for the owner to hand to the player.
    struct Shaping
    {
        // The library's connection, on which the record and its options are
        // written in one transaction.
        Database *db = nullptr;
        Waveforms *waveforms = nullptr;
    };
    void setShaping(const Shaping &shaping);

    // Keyboard nudging of the start and end: a small step, and one with Shift.
    static constexpr qint64 nudgeMs = 10;
    static constexpr qint64 largeNudgeMs = 1000;

    // 83456 → "1:23.456"; a negative time gives "".
    static QString timeText(qint64 ms);
    // "1:23.456", "1:23", "83.456", "83" (a comma for the point too) → ms;
    // nothing for anything else.
    static std::optional<qint64> parseTime(const QString &text);

    // Fixed background for a sound whose two colours came out the same, so
    // its title never disappears into its tile.
    static inline const QString fallbackBackcolor = QStringLiteral("#FECF0F");

    // The file's name without its extension; every occurrence of "." plus the
    // extension goes, so "a.mp3.b.mp3" gives "a.b".
    static QString titleFromFileName(const QString &fileName);
    // Whether a file name ends in one of the formats the player decodes, in
    // any letter case.
    static bool hasSoundExtension(const QString &fileName);
    // One filter of the formats the player decodes, matching the extensions
    // in any letter case, and one for all files.
    static QStringList fileNameFilters();
    QUrl startFolder() const;

    Store *store() const { return m_store; }
    void setStore(Store *store);
    // What the file checks say against the draft's file (fileProblem).
    void setSoundHealth(SoundHealth *health) { m_health = health; }

    bool isAdd() const { return m_isAdd; }
    QString musicId() const { return m_musicId; }
    qint64 type() const { return m_type; }
    void setType(qint64 type);
    qint64 index() const { return m_index; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString src() const { return m_src; }
    void setSrc(const QString &src);
    QString fileProblem() const;
    QString hotkey() const { return m_hotkey; }
    void setHotkey(const QString &hotkey);
    QString hotkeyWarning() const;
    QColor backcolor() const { return m_backcolor; }
    void setBackcolor(const QColor &color);
    QColor forecolor() const { return m_forecolor; }
    void setForecolor(const QColor &color);

    // Only the empty text is refused: a title of blanks or a path typed by
    // hand are the user's choice, and whether a file plays shows when it plays.
    bool isValid() const { return errorMessage().isEmpty(); }
    QString errorMessage() const;
    bool showAlert() const { return m_showAlert; }
    QString alertMsg() const { return m_alertMsg; }
    bool showConflict() const { return m_showConflict; }
    QString conflictMessage() const { return m_conflictMessage; }

    QStringList categoryChoices() const;
    int categoryChoice() const;
    void setCategoryChoice(int choice);

    // A new sound of the page's category (the first one for the favourites
    // or any value that is no sound category), in the category's colours
    // (categorypalette::forNewSound). Until a colour is picked, choosing
    // another category brings that category's colours.
    Q_INVOKABLE void startAdd(qint64 type = 1);
    // The store's current record with that id; false when there is none.
    Q_INVOKABLE bool startEdit(const QString &id);
    // A file picked in the chooser: its path becomes the sound, its name the
    // title unless one is typed already. Anything but a local file is ignored.
    Q_INVOKABLE void chooseFile(const QUrl &url);
    // A key pressed in the hotkey field, as the field's key event gives it:
    // a key of the table becomes the hotkey, Backspace or Delete clears it.
    // True when the field used the key; Tab, Return, Escape and shortcuts
    // are left to the sheet.
    Q_INVOKABLE bool pressHotkey(int key, int modifiers, quint32 nativeScanCode);
    bool pressHotkey(const QKeyEvent &event);
    Q_INVOKABLE void clearHotkey();
    // Checks the form and hands the record to the store. True when the store
    // took it; otherwise the alert says why and every value stays, or, when
    // the sound no longer exists, soundGone() is emitted; when another sound
    // has the hotkey, the conflict question is raised first.
    Q_INVOKABLE bool save();
    // The answer "move it" to the conflict question: saves and clears the
    // hotkey of its other holder in the same write.
    Q_INVOKABLE bool saveTakingHotkey();
    Q_INVOKABLE void dismissAlert();
    Q_INVOKABLE void dismissConflict();

    double gainDb() const { return m_options.gainDb; }
    void setGainDb(double gainDb);
    QString gainText() const;
    qint64 startMs() const { return m_options.startMs; }
    void setStartMs(qint64 ms);
    qint64 endMs() const { return m_options.endMs.value_or(-1); }
    void setEndMs(qint64 ms);
    QString startText() const { return timeText(startMs()); }
    QString endText() const;
    double startFraction() const;
    double endFraction() const;
    bool loop() const { return m_options.loop; }
    void setLoop(bool loop);
    int fadeInMs() const { return m_options.fadeInMs; }
    void setFadeInMs(int ms);
    int fadeOutMs() const { return m_options.fadeOutMs; }
    void setFadeOutMs(int ms);
    bool pressAgainStops() const { return m_options.pressAgainStops; }
    void setPressAgainStops(bool on);
    QString optionsProblem() const;
    QString optionsNote() const { return m_optionsNote; }
    // The options as they would be saved now.
    SoundOptions options() const { return m_options; }

    qint64 durationMs() const;
    bool waveformLoading() const { return m_waveformLoading; }
    QString waveformProblem() const { return m_waveformProblem; }
    // The peaks of the current file, nullptr while none are known.
    const Waveform *waveform() const { return m_waveform.get(); }
    bool previewing() const { return m_previewing; }
    // Whether the player's preview plays, as the owner hands it over.
    void setPreviewing(bool previewing);

    // A time typed into the start or end field; false (and nothing changed)
    // when it is not one.
    Q_INVOKABLE bool setStartText(const QString &text);
    Q_INVOKABLE bool setEndText(const QString &text);
    // A handle dragged to this place on the waveform (0 … 1).
    Q_INVOKABLE void setStartFraction(double fraction);
    Q_INVOKABLE void setEndFraction(double fraction);
    // Arrow keys on a handle: steps of nudgeMs, or largeNudgeMs with Shift.
    Q_INVOKABLE void nudgeStart(int steps, bool large);
    Q_INVOKABLE void nudgeEnd(int steps, bool large);
    // Seconds of a fade as its field shows them ("1.5"), and back.
    Q_INVOKABLE static QString secondsText(int ms);
    Q_INVOKABLE static int msOfSecondsText(const QString &text);
    // Plays the sound as set now (not saved), or stops it.
    Q_INVOKABLE void togglePreview();
    Q_INVOKABLE void stopPreview();

signals:
    void storeChanged();
    void isAddChanged();
    void musicIdChanged();
    void typeChanged();
    void indexChanged();
    void titleChanged();
    void srcChanged();
    void hotkeyChanged();
    void backcolorChanged();
    void forecolorChanged();
    void validityChanged();
    void alertChanged();
    // The sound being edited was deleted meanwhile (from another window or
    // another program): the sheet has nothing left to save and closes,
    // showing `notice` as an error.
    void soundGone(const QString &notice);
    // A new sound was saved: `notice` says so, by its title.
    void added(const QString &notice);
    void hotkeyWarningChanged();
    void conflictChanged();
    void optionsChanged();
    void waveformChanged();
    void previewingChanged();
    void previewRequested(const QString &src, const SoundOptions &options);
    void previewStopRequested();
    // A sound's options were written with its record.
    void optionsSaved(const QString &id, const SoundOptions &options);

private:
    // The record save() hands to the store.
    Music record(const QString &id) const;
    void start(bool isAdd, const Music &music, const QColor &back, const QColor &fore);
    [[nodiscard]] categorypalette::Colours categoryColours(qint64 type) const;
    void takeCategoryColours();
    void alert(const QString &message);
    bool write(bool takeHotkey);
    void setRefusedKeyNote(const QString &note);
    void setOptions(const SoundOptions &options);
    template<typename T>
    void setOption(T SoundOptions::*field, T value)
    {
        SoundOptions options = m_options;
        options.*field = value;
        setOptions(options);
    }
    void requestWaveform();
    void onWaveformReady(const QString &src, const std::shared_ptr<const Waveform> &waveform);
    void onWaveformFailed(const QString &src, const QString &reason);
    void fitOptionsToFile();
    // The file's length in ms, -1 while unknown; as an optional.
    qint64 lastMs() const;
    std::optional<qint64> knownLength() const;

    QPointer<Store> m_store;
    QPointer<SoundHealth> m_health;
    bool m_isAdd = true;
    QString m_musicId;
    qint64 m_type = 1;
    qint64 m_index = 1;
    QString m_title;
    // The title the form started with, and what the library stores for it.
    std::pair<QString, QString> m_titleAsStored;
    QString m_src;
    QString m_hotkey;
    QColor m_backcolor;
    QColor m_forecolor;
    // A colour was picked in the form: the category no longer chooses them.
    bool m_coloursPicked = false;
    bool m_showAlert = false;
    QString m_alertMsg;
    // Said about the last key pressed in the hotkey field, until the next.
    QString m_refusedKeyNote;
    bool m_showConflict = false;
    QString m_conflictMessage;

    Database *m_db = nullptr;
    bool m_previewing = false;
    QPointer<Waveforms> m_waveforms;
    std::unique_ptr<SoundOptionsTable> m_optionsTable;
    SoundOptions m_options;
    QString m_optionsNote;
    std::shared_ptr<const Waveform> m_waveform;
    // The file whose waveform was asked for and has not come yet.
    QString m_awaitedSrc;
    bool m_waveformLoading = false;
    QString m_waveformProblem;
};
