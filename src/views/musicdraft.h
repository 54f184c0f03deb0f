#pragma once

#include "board/soundhealth.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <utility>

class QKeyEvent;
class Store;
struct Music;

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

public:
    explicit MusicDraft(QObject *parent = nullptr);
    explicit MusicDraft(Store &store, QObject *parent = nullptr);

    // Fixed background for a sound whose two colours came out the same, so
    // its title never disappears into its tile.
    static inline const QString fallbackBackcolor = QStringLiteral("#FECF0F");
    static inline const QColor addBackcolor{Qt::yellow};
    static inline const QColor addForecolor{Qt::black};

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

    // A new sound: the first sound category, whichever page the editor was
    // opened from, in yellow with black text.
    Q_INVOKABLE void startAdd();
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
    void hotkeyWarningChanged();
    void conflictChanged();

private:
    // The record save() hands to the store.
    Music record(const QString &id) const;
    void start(bool isAdd, const Music &music, const QColor &back, const QColor &fore);
    void alert(const QString &message);
    bool write(bool takeHotkey);
    void setRefusedKeyNote(const QString &note);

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
    QColor m_backcolor = addBackcolor;
    QColor m_forecolor = addForecolor;
    bool m_showAlert = false;
    QString m_alertMsg;
    // Said about the last key pressed in the hotkey field, until the next.
    QString m_refusedKeyNote;
    bool m_showConflict = false;
    QString m_conflictMessage;
};
