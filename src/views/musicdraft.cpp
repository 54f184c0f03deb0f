/*
 * Holds one sound while it is being added or edited, and writes it to the store on save.
 * startAdd() or startEdit() fills the fields through start(); setters then change them and emit
 * signals. save() checks the draft, stops to ask when another sound holds the hotkey, and
 * otherwise hands over to write(), as saveTakingHotkey() does once that is settled. The file's
 * length comes only with its waveform, which arrives by signal after requestWaveform(), so the
 * trimming methods work with or without it. Previews are requested by signal, and setPreviewing()
 * records whether one runs.
 */
#include "views/musicdraft.h"

#include "views/categorypalette.h"
#include "views/colorcodec.h"
#include "board/hotkeyinput.h"
#include "board/waveforms.h"
#include "library/database.h"
#include "library/soundoptionstable.h"
#include "library/builtintitles.h"
#include "library/categories.h"
#include "views/categorylabels.h"
#include "library/music.h"
#include "library/store.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>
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

MusicDraft::~MusicDraft()
{
    stopPreview();
    if (m_waveforms && !m_awaitedSrc.isEmpty())
        m_waveforms->withdraw(m_awaitedSrc);
}

// Swaps the services behind the playback options and the waveform. Without a database there is no
// options table: start() then uses default options and write() stores only the record.
void MusicDraft::setShaping(const Shaping &shaping)
{
    m_db = shaping.db;
    m_optionsTable = m_db ? std::make_unique<SoundOptionsTable>(*m_db) : nullptr;
    if (m_waveforms) {
        // The old provider is disconnected and told to drop the request before m_waveforms is
        // replaced, because afterwards it could no longer be reached and its answers would still
        // arrive here.
        disconnect(m_waveforms, nullptr, this, nullptr);
        if (!m_awaitedSrc.isEmpty())
            m_waveforms->withdraw(m_awaitedSrc);
    }
    m_awaitedSrc.clear();
    m_waveforms = shaping.waveforms;
    if (m_waveforms) {
        connect(m_waveforms, &Waveforms::ready, this, &MusicDraft::onWaveformReady);
        connect(m_waveforms, &Waveforms::failed, this, &MusicDraft::onWaveformFailed);
    }
}

// Formats minutes, seconds and milliseconds: 83456 gives "1:23.456". Minutes are not turned into
// hours, and a negative time, used for an unknown length, gives empty text.
QString MusicDraft::timeText(qint64 ms)
{
    if (ms < 0)
        return {};
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Reads either minutes and seconds or plain seconds, with a point or comma before the fraction:
// "1:23,5" gives 83500 and "90" gives 90000. Anything else gives nullopt, and so does "1:75",
// since seconds after a colon must stay below 60.
std::optional<qint64> MusicDraft::parseTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:(\\d{1,4}):(\\d{1,2})|(\\d{1,6}))(?:[.,](\\d{1,3}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    qint64 seconds = 0;
    if (match.hasCaptured(1)) {
        const qint64 inMinute = match.captured(2).toLongLong();
        if (inMinute >= 60)
            return std::nullopt;
        seconds = match.captured(1).toLongLong() * 60 + inMinute;
    } else {
        seconds = match.captured(3).toLongLong();
    }
    // "1.5" is a second and a half: the digits are the first of the fraction.
    const QString fraction = match.captured(4).leftJustified(3, u'0');
    return seconds * 1000 + fraction.toLongLong();
}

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

// Tries the folder of the current file, then the user's music folder, then home. The first two
// must exist, so the chooser is not sent to a folder that is gone.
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
    // A new sound follows its category's colours until the user picks one; a sound being edited
    // keeps its own.
    if (m_isAdd && !m_coloursPicked)
        takeCategoryColours();
}

categorypalette::Colours MusicDraft::categoryColours(qint64 type) const
{
    return m_store ? categorypalette::forNewSound(m_store->musics(), type)
                   : categorypalette::fallback;
}

// Writes the members directly: setBackcolor() and setForecolor() would set m_coloursPicked, and
// the next change of category would then leave the colours alone.
void MusicDraft::takeCategoryColours()
{
    const categorypalette::Colours colours = categoryColours(m_type);
    if (m_backcolor != colours.back) {
        m_backcolor = colours.back;
        emit backcolorChanged();
    }
    if (m_forecolor != colours.fore) {
        m_forecolor = colours.fore;
        emit forecolorChanged();
    }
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
    // Runs after m_src is set, which it reads, and before validityChanged, since it drops the old
    // file's length that optionsProblem() checks against.
    requestWaveform();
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

// Returns true when the key was dealt with, refused keys included, and false when the caller
// should let it through. A refusal only sets the note, so the hotkey already chosen stays.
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
    // Set before the comparison: picking the colour already shown still counts as a pick and stops
    // the draft from following the category.
    m_coloursPicked = true;
    if (m_backcolor == color)
        return;
    m_backcolor = color;
    emit backcolorChanged();
}

void MusicDraft::setForecolor(const QColor &color)
{
    m_coloursPicked = true;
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
    return optionsProblem();
}

QStringList MusicDraft::categoryChoices() const
{
    return categoryLabels().mid(1);
}

// Choices leave out the favourites view, so choice 0 is type 1. A type outside the sound
// categories gives -1, no choice.
int MusicDraft::categoryChoice() const
{
    return m_type >= 1 && m_type <= soundCategoryCount() ? int(m_type - 1) : -1;
}

void MusicDraft::setCategoryChoice(int choice)
{
    if (choice >= 0 && choice < soundCategoryCount())
        setType(choice + 1);
}

// Loads the draft in one go for both adding and editing. It writes the members directly instead of
// calling the setters, so setType() cannot replace the given colours and setBackcolor() does not
// mark them as picked.
void MusicDraft::start(bool isAdd, const Music &music, const QColor &back, const QColor &fore)
{
    const auto assign = [this](auto &member, const auto &value, void (MusicDraft::*changed)()) {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    };
    assign(m_isAdd, isAdd, &MusicDraft::isAddChanged);
    m_coloursPicked = false;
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
    // A refused key belonged to the previous draft. The signal below is sent regardless of change,
    // as the warning depends on both the hotkey and this note.
    m_refusedKeyNote.clear();
    emit hotkeyWarningChanged();
    assign(m_backcolor, back, &MusicDraft::backcolorChanged);
    assign(m_forecolor, fore, &MusicDraft::forecolorChanged);
    stopPreview();
    m_optionsNote.clear();
    m_options = !isAdd && m_optionsTable ? m_optionsTable->optionsFor(music.id) : SoundOptions{};
    requestWaveform();
    emit validityChanged();
    dismissAlert();
    dismissConflict();
}

void MusicDraft::startAdd(qint64 type)
{
    Music blank;
    // A type that is no sound category, such as the favourites view's 0, becomes 1.
    blank.type = type >= 1 && type <= soundCategoryCount() ? type : 1;
    const categorypalette::Colours colours = categoryColours(blank.type);
    start(true, blank, colours.back, colours.fore);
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
    // Text in the tile's own colour could not be seen. The written forms are compared, so colours
    // that differ only in opacity count as equal.
    if (music.backcolor == music.forecolor)
        music.backcolor = fallbackBackcolor;
    music.favorite = 1;
    music.user = 1;
    return music;
}

// Writes nothing while the draft has a problem or its hotkey belongs to another sound. In the
// second case it raises the conflict question and returns false; saveTakingHotkey() carries on
// from there.
bool MusicDraft::save()
{
    if (!isValid()) {
        alert(errorMessage());
        return false;
    }
    // When editing, the sound's own id is passed so that it does not count as another holder of
    // its hotkey; a new sound has no id yet.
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
    // Checked again, since the draft can change between the question and the answer.
    if (!isValid()) {
        alert(errorMessage());
        return false;
    }
    return write(true);
}

// Writes the options and the record under one id and reports the outcome by signal or alert. With
// an options table, true also means that the transaction was committed.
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
    // The options and the record are one write: the options go first, in a
    // transaction the record's write joins, so a refused record takes its
    // options back with it.
    SoundOptions options = m_options;
    (void)options.normalise(knownLength());
    std::optional<Transaction> transaction;
    if (m_optionsTable) {
        // A table that is not ready leaves the transaction empty, which the next test treats as a
        // failed save.
        if (m_optionsTable->ready())
            transaction.emplace(*m_db);
        if (!transaction || !transaction->isActive() ||
            !m_optionsTable->setOptions(id, options)) {
            alert(tr("保存失败，请重试"));
            return false;
        }
    }
    bool saved = false;
    if (takeHotkey)
        saved = m_isAdd ? m_store->addMusicTakingHotkey(music)
                        : m_store->updateMusicTakingHotkey(music);
    else
        saved = m_isAdd ? m_store->addMusic(music) : m_store->updateMusic(music);
    // The write counts only once the commit succeeds; a failed commit takes the same path as a
    // refused record.
    if (saved && transaction)
        saved = transaction->commit();
    if (saved) {
        emit optionsSaved(id, options);
        if (m_isAdd)
            emit added(tr("已添加: %1").arg(music.title));
        return true;
    }
    transaction.reset();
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

void MusicDraft::setOptions(const SoundOptions &options)
{
    if (m_options == options)
        return;
    m_options = options;
    emit optionsChanged();
    emit validityChanged();
}

void MusicDraft::setGainDb(double gainDb)
{
    // NaN would pass through std::clamp unchanged, so a value that is not finite becomes 0 dB.
    setOption(&SoundOptions::gainDb,
              std::isfinite(gainDb)
                  ? std::clamp(gainDb, SoundOptions::minGainDb, SoundOptions::maxGainDb)
                  : 0.0);
}

QString MusicDraft::gainText() const
{
    // "+0.0 dB" would say the sound is made louder.
    const double shown = std::round(m_options.gainDb * 10.0) / 10.0;
    // Also true for -0.0, which is what -0.04 rounds to, so no minus sign appears before a zero.
    if (shown == 0.0)
        return QStringLiteral("0.0 dB");
    return QStringLiteral("%1%2 dB").arg(shown > 0 ? QStringLiteral("+") : QString())
        .arg(shown, 0, 'f', 1);
}

// -1 stands for an unknown length; the length is known only while a waveform is held.
qint64 MusicDraft::lastMs() const
{
    return m_waveform ? m_waveform->durationMs : -1;
}

qint64 MusicDraft::durationMs() const
{
    return lastMs();
}

std::optional<qint64> MusicDraft::knownLength() const
{
    return lastMs() > 0 ? std::optional<qint64>(lastMs()) : std::nullopt;
}

// Keeps the start between 0 and the file's length, where that is known. It is not compared with
// the end here; optionsProblem() reports what normalise() rejects.
void MusicDraft::setStartMs(qint64 ms)
{
    SoundOptions options = m_options;
    options.startMs = std::max<qint64>(0, ms);
    if (lastMs() > 0)
        options.startMs = std::min(options.startMs, lastMs());
    m_optionsNote.clear();
    setOptions(options);
}

// A missing end means playing to the file's end. With a length of 5000, a value of 5000 or more,
// or a negative one, clears the end, while 4999 is kept. With the length unknown the value is kept
// and looked at again in fitOptionsToFile().
void MusicDraft::setEndMs(qint64 ms)
{
    SoundOptions options = m_options;
    // At or past the file's end is the file's end, wherever that will be.
    if (ms < 0 || (lastMs() > 0 && ms >= lastMs()))
        options.endMs.reset();
    else
        options.endMs = ms;
    m_optionsNote.clear();
    setOptions(options);
}

QString MusicDraft::endText() const
{
    return timeText(m_options.endMs ? *m_options.endMs : lastMs());
}

double MusicDraft::startFraction() const
{
    // Clamped because a stored start may lie past the end of a file that has since become shorter.
    return lastMs() > 0 ? std::clamp(double(startMs()) / double(lastMs()), 0.0, 1.0) : 0.0;
}

double MusicDraft::endFraction() const
{
    if (!m_options.endMs)
        return 1.0;
    return lastMs() > 0 ? std::clamp(double(*m_options.endMs) / double(lastMs()), 0.0, 1.0) : 1.0;
}

void MusicDraft::setLoop(bool loop)
{
    setOption(&SoundOptions::loop, loop);
}

void MusicDraft::setFadeInMs(int ms)
{
    setOption(&SoundOptions::fadeInMs, std::clamp(ms, 0, SoundOptions::maxFadeMs));
}

void MusicDraft::setFadeOutMs(int ms)
{
    setOption(&SoundOptions::fadeOutMs, std::clamp(ms, 0, SoundOptions::maxFadeMs));
}

void MusicDraft::setPressAgainStops(bool on)
{
    setOption(&SoundOptions::pressAgainStops, on);
}

QString MusicDraft::optionsProblem() const
{
    // normalise() can alter what it checks, so it gets a copy and the user's values stay as
    // entered.
    SoundOptions checked = m_options;
    return checked.normalise(knownLength());
}

bool MusicDraft::setStartText(const QString &text)
{
    const auto ms = parseTime(text);
    if (!ms)
        return false;
    setStartMs(*ms);
    return true;
}

bool MusicDraft::setEndText(const QString &text)
{
    const auto ms = parseTime(text);
    if (!ms)
        return false;
    setEndMs(*ms);
    return true;
}

void MusicDraft::setStartFraction(double fraction)
{
    // Without a length a fraction has no meaning and is ignored. Otherwise the result is rounded
    // to the nearest millisecond: 0.5 of 5001 is 2500.5 and becomes 2501.
    if (lastMs() > 0 && std::isfinite(fraction))
        setStartMs(qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * double(lastMs()))));
}

void MusicDraft::setEndFraction(double fraction)
{
    if (lastMs() > 0 && std::isfinite(fraction))
        setEndMs(qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * double(lastMs()))));
}

void MusicDraft::nudgeStart(int steps, bool large)
{
    setStartMs(startMs() + qint64(steps) * (large ? largeNudgeMs : nudgeMs));
}

void MusicDraft::nudgeEnd(int steps, bool large)
{
    // From the file's end, the first step back is taken from its length.
    const qint64 from = m_options.endMs ? *m_options.endMs : lastMs();
    if (from < 0)
        return;
    // Held at 0 because setEndMs() reads a negative value as the file's end, and stepping below
    // zero would otherwise jump there.
    setEndMs(std::max<qint64>(0, from + qint64(steps) * (large ? largeNudgeMs : nudgeMs)));
}

QString MusicDraft::secondsText(int ms)
{
    return QString::number(double(std::max(ms, 0)) / 1000.0, 'f', 1);
}

// Takes a comma as well as a point: "0,25" gives 250. Unreadable text gives 0 and values beyond
// the limits are cut to them, so unlike parseTime() it reports no failure.
int MusicDraft::msOfSecondsText(const QString &text)
{
    bool ok = false;
    const double seconds = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return 0;
    return int(std::lround(std::clamp(seconds, 0.0, SoundOptions::maxFadeMs / 1000.0) * 1000.0));
}

// togglePreview() and stopPreview() only send requests and leave m_previewing alone; it changes
// when this is called.
void MusicDraft::setPreviewing(bool previewing)
{
    if (m_previewing == previewing)
        return;
    m_previewing = previewing;
    emit previewingChanged();
}

void MusicDraft::togglePreview()
{
    if (m_previewing) {
        stopPreview();
        return;
    }
    if (m_src.isEmpty())
        return;
    SoundOptions options = m_options;
    // What plays is what would be saved; a set that cannot be saved plays
    // the file as it is rather than nothing.
    if (!options.normalise(knownLength())
             .isEmpty()) {
        // Only the range is dropped here; gain, fades and the other options still go with the
        // preview.
        options.startMs = 0;
        options.endMs.reset();
    }
    emit previewRequested(m_src, options);
}

void MusicDraft::stopPreview()
{
    if (m_previewing)
        emit previewStopRequested();
}

// Drops the waveform of the previous file and asks for the one of m_src. The answer comes through
// onWaveformReady() or onWaveformFailed(); until then lastMs() is -1.
void MusicDraft::requestWaveform()
{
    // Still on its way for this very file: the answer will do.
    if (!m_awaitedSrc.isEmpty() && m_awaitedSrc == m_src && m_waveforms)
        return;
    // A long file decoded for a sound the editor has left stops.
    if (!m_awaitedSrc.isEmpty() && m_waveforms)
        m_waveforms->withdraw(m_awaitedSrc);
    m_awaitedSrc.clear();
    // Read before the reset below, so the signal also goes out when an old waveform or problem has
    // just vanished.
    const bool hadWaveform = m_waveform != nullptr || !m_waveformProblem.isEmpty();
    m_waveform.reset();
    m_waveformProblem.clear();
    m_waveformLoading = m_waveforms && !m_src.isEmpty();
    if (m_waveformLoading) {
        m_awaitedSrc = m_src;
        m_waveforms->request(m_src);
    }
    if (hadWaveform || m_waveformLoading)
        emit waveformChanged();
    // The end text and both fractions depend on the length, which has just become unknown.
    emit optionsChanged();
}

void MusicDraft::onWaveformReady(const QString &src, const std::shared_ptr<const Waveform> &waveform)
{
    // The request is over even if the draft has moved to another file since, so there is nothing
    // left to withdraw.
    if (src == m_awaitedSrc)
        m_awaitedSrc.clear();
    if (src != m_src || !waveform)
        return;
    m_waveform = waveform;
    m_waveformLoading = false;
    m_waveformProblem.clear();
    emit waveformChanged();
    // Needs m_waveform in place for the length, and runs before optionsChanged so that listeners
    // see the fitted options.
    fitOptionsToFile();
    emit optionsChanged();
    emit validityChanged();
}

void MusicDraft::onWaveformFailed(const QString &src, const QString &reason)
{
    if (src == m_awaitedSrc)
        m_awaitedSrc.clear();
    if (src != m_src)
        return;
    m_waveform.reset();
    m_waveformLoading = false;
    m_waveformProblem = reason.isEmpty() ? tr("无法读取波形") : reason;
    emit waveformChanged();
}

void MusicDraft::fitOptionsToFile()
{
    // The file may have changed since its options were set: an end past
    // its end becomes its end; a start past it stays, refused at save with
    // the reason shown, so nothing set is lost without a word.
    const qint64 length = lastMs();
    // With a length of 4000, an end of 6000 is cleared and noted, while 3000 stays.
    if (length <= 0 || !m_options.endMs || *m_options.endMs < length)
        return;
    SoundOptions options = m_options;
    options.endMs.reset();
    // Assigned without setOptions(), since onWaveformReady() sends the signals once this returns.
    m_options = options;
    m_optionsNote = tr("文件比所设的结束短，结束已改为文件末尾");
}
