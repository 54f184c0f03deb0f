#include "views/musicdraft.h"

#include "views/colorcodec.h"
#include "board/hotkeyinput.h"
#include "library/builtintitles.h"
#include "library/categories.h"
#include "views/categorylabels.h"
#include "library/music.h"
#include "library/store.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <iterator>

namespace {

// The formats the player decodes. Listed by extension because the chooser
// matches file names, not content types.
constexpr const char *soundExtensions[] = {
    "mp3",  "aac",  "m4a", "mp4",  "alac", "caf", "aif",
    "aiff", "aifc", "wav", "flac", "ogg",  "oga", "opus",
};

// "mp3" → "*.[mM][pP]3": the chooser's globs are case-sensitive, and sound
// files come with upper-case extensions as often as not.
QString anyCaseGlob(const QString &extension)
{
    QString glob = QStringLiteral("*.");
    for (const QChar c : extension) {
        if (c.isLetter())
            glob += u'[' + c.toLower() + c.toUpper() + u']';
        else
            glob += c;
    }
    return glob;
}

// The sound categories, without the favourites view in front of them.
qsizetype soundCategoryCount()
{
    return categoryNames().size() - 1;
}

} // namespace

MusicDraft::MusicDraft(QObject *parent) : QObject(parent) {}

MusicDraft::MusicDraft(Store &store, QObject *parent) : QObject(parent), m_store(&store) {}

QString MusicDraft::titleFromFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot == fileName.size() - 1)
        return fileName;
    const QString dotExtension = fileName.mid(dot);
    return QString(fileName).remove(dotExtension, Qt::CaseSensitive);
}

bool MusicDraft::hasSoundExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    return std::any_of(std::begin(soundExtensions), std::end(soundExtensions),
                       [extension](const char *known) {
                           return extension.compare(QLatin1StringView(known),
                                                    Qt::CaseInsensitive) == 0;
                       });
}

QStringList MusicDraft::fileNameFilters()
{
    QStringList globs;
    for (const char *extension : soundExtensions)
        globs.append(anyCaseGlob(QLatin1StringView(extension)));
    return {
        tr("音效文件 (%1)").arg(globs.join(u' ')),
        tr("所有文件 (*)"),
    };
}

QUrl MusicDraft::startFolder() const
{
    const QFileInfo current(m_src);
    if (!m_src.isEmpty() && current.isAbsolute() && current.dir().exists())
        return QUrl::fromLocalFile(current.absolutePath());
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return QUrl::fromLocalFile(music);
    return QUrl::fromLocalFile(QDir::homePath());
}

void MusicDraft::setStore(Store *store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
}

void MusicDraft::setType(qint64 type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged();
}

void MusicDraft::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    emit validityChanged();
}

void MusicDraft::setSrc(const QString &src)
{
    if (m_src == src)
        return;
    m_src = src;
    emit srcChanged();
    emit validityChanged();
}

QString MusicDraft::fileProblem() const
{
    return m_health ? m_health->fileProblem(m_src) : QString();
}

void MusicDraft::setHotkey(const QString &hotkey)
{
    if (m_hotkey == hotkey)
        return;
    m_hotkey = hotkey;
    emit hotkeyChanged();
    emit hotkeyWarningChanged();
}

QString MusicDraft::hotkeyWarning() const
{
    if (!m_refusedKeyNote.isEmpty())
        return m_refusedKeyNote;
    if (!m_hotkey.isEmpty() && !hotkeyinput::isPlayable(m_hotkey))
        return tr("快捷键「%1」无效，按键不会播放此音效；请按一个字母或数字键替换")
            .arg(m_hotkey);
    return {};
}

void MusicDraft::setRefusedKeyNote(const QString &note)
{
    if (m_refusedKeyNote == note)
        return;
    m_refusedKeyNote = note;
    emit hotkeyWarningChanged();
}

bool MusicDraft::pressHotkey(int key, int modifiers, quint32 nativeScanCode)
{
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), nativeScanCode,
                          0, 0);
    return pressHotkey(event);
}

bool MusicDraft::pressHotkey(const QKeyEvent &event)
{
    const hotkeyinput::KeyOutcome outcome = hotkeyinput::outcomeOf(event);
    switch (outcome.action) {
    case hotkeyinput::KeyAction::Record:
        setRefusedKeyNote({});
        setHotkey(outcome.name);
        return true;
    case hotkeyinput::KeyAction::Clear:
        clearHotkey();
        return true;
    case hotkeyinput::KeyAction::RefuseStopKey:
        setRefusedKeyNote(tr("空格键用于停止播放，不能作快捷键"));
        return true;
    case hotkeyinput::KeyAction::Refuse:
        setRefusedKeyNote(tr("此键不能作快捷键，请按一个字母或数字键"));
        return true;
    case hotkeyinput::KeyAction::PassOn:
        break;
    }
    return false;
}

void MusicDraft::clearHotkey()
{
    setRefusedKeyNote({});
    setHotkey({});
}

void MusicDraft::setBackcolor(const QColor &color)
{
    if (m_backcolor == color)
        return;
    m_backcolor = color;
    emit backcolorChanged();
}

void MusicDraft::setForecolor(const QColor &color)
{
    if (m_forecolor == color)
        return;
    m_forecolor = color;
    emit forecolorChanged();
}

QString MusicDraft::errorMessage() const
{
    if (m_title.isEmpty())
        return tr("请填写标题");
    if (m_src.isEmpty())
        return tr("请选择音效文件");
    return {};
}

QStringList MusicDraft::categoryChoices() const
{
    return categoryLabels().mid(1);
}

int MusicDraft::categoryChoice() const
{
    return m_type >= 1 && m_type <= soundCategoryCount() ? int(m_type - 1) : -1;
}

void MusicDraft::setCategoryChoice(int choice)
{
    if (choice >= 0 && choice < soundCategoryCount())
        setType(choice + 1);
}

void MusicDraft::start(bool isAdd, const Music &music, const QColor &back, const QColor &fore)
{
    const auto assign = [this](auto &member, const auto &value, void (MusicDraft::*changed)()) {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    };
    assign(m_isAdd, isAdd, &MusicDraft::isAddChanged);
    assign(m_musicId, music.id, &MusicDraft::musicIdChanged);
    assign(m_type, music.type, &MusicDraft::typeChanged);
    // The position is never edited and an update does not write it.
    assign(m_index, qint64(1), &MusicDraft::indexChanged);
    // A built-in sound's title as the reader sees it; saved unchanged, the
    // stored title stays (see record()).
    m_titleAsStored = {builtintitles::shownTitle(music), music.title};
    assign(m_title, m_titleAsStored.first, &MusicDraft::titleChanged);
    assign(m_src, music.src, &MusicDraft::srcChanged);
    assign(m_hotkey, music.hotkey, &MusicDraft::hotkeyChanged);
    m_refusedKeyNote.clear();
    emit hotkeyWarningChanged();
    assign(m_backcolor, back, &MusicDraft::backcolorChanged);
    assign(m_forecolor, fore, &MusicDraft::forecolorChanged);
    emit validityChanged();
    dismissAlert();
    dismissConflict();
}

void MusicDraft::startAdd()
{
    Music blank;
    blank.type = 1;
    start(true, blank, addBackcolor, addForecolor);
}

bool MusicDraft::startEdit(const QString &id)
{
    const auto music = m_store ? m_store->musicById(id) : std::nullopt;
    if (!music)
        return false;
    start(false, *music, colorFromHex(music->backcolor), colorFromHex(music->forecolor));
    return true;
}

void MusicDraft::chooseFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.isEmpty())
        return;
    setSrc(path);
    if (m_title.isEmpty())
        setTitle(titleFromFileName(fileName));
}

Music MusicDraft::record(const QString &id) const
{
    Music music;
    music.id = id;
    music.type = m_type;
    music.index = m_index;
    music.title = m_title == m_titleAsStored.first ? m_titleAsStored.second : m_title;
    music.hotkey = m_hotkey;
    music.src = m_src;
    music.forecolor = hexFromColor(m_forecolor);
    music.backcolor = hexFromColor(m_backcolor);
    if (music.backcolor == music.forecolor)
        music.backcolor = fallbackBackcolor;
    music.favorite = 1;
    music.user = 1;
    return music;
}

bool MusicDraft::save()
{
    if (!isValid()) {
        alert(errorMessage());
        return false;
    }
    const auto holder = m_store
        ? m_store->otherHolderOfHotkey(m_hotkey, m_isAdd ? QString() : m_musicId)
        : std::nullopt;
    if (holder) {
        m_conflictMessage =
            tr("快捷键 %1 已用于「%2」，改为本音效？")
                .arg(m_hotkey, builtintitles::shownTitle(*holder));
        m_showConflict = true;
        emit conflictChanged();
        return false;
    }
    return write(false);
}

bool MusicDraft::saveTakingHotkey()
{
    dismissConflict();
    if (!isValid()) {
        alert(errorMessage());
        return false;
    }
    return write(true);
}

bool MusicDraft::write(bool takeHotkey)
{
    // A fresh id on every attempt, so a retry after a failed insert can never
    // collide with a row that did get written.
    const QString id =
        m_isAdd ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : m_musicId;
    const Music music = record(id);
    if (!m_store) {
        alert(tr("保存失败，请重试"));
        return false;
    }
    bool saved = false;
    if (takeHotkey)
        saved = m_isAdd ? m_store->addMusicTakingHotkey(music)
                        : m_store->updateMusicTakingHotkey(music);
    else
        saved = m_isAdd ? m_store->addMusic(music) : m_store->updateMusic(music);
    if (saved)
        return true;
    // A retry can never bring back a sound that was deleted meanwhile.
    if (!m_isAdd && m_store->isGoneFromTable(id)) {
        const auto listed = m_store->musicById(id);
        emit soundGone(tr("音效已不存在: ") + (listed ? listed->title : m_title));
        return false;
    }
    alert(tr("保存失败，请重试"));
    return false;
}

void MusicDraft::dismissConflict()
{
    if (!m_showConflict && m_conflictMessage.isEmpty())
        return;
    m_showConflict = false;
    m_conflictMessage.clear();
    emit conflictChanged();
}

void MusicDraft::alert(const QString &message)
{
    m_alertMsg = message;
    m_showAlert = true;
    emit alertChanged();
}

void MusicDraft::dismissAlert()
{
    if (!m_showAlert && m_alertMsg.isEmpty())
        return;
    m_showAlert = false;
    m_alertMsg.clear();
    emit alertChanged();
}
