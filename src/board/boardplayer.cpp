#include "board/boardplayer.h"

#include "audio/audiooutput.h"
#include "audio/soundsource.h"
#include "common/console.h"
#include "library/store.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
void sayFallback(const QString &reason)
{
    console::line(QStringLiteral("没有可用的音频设备, 改用静音输出: ") + reason);
}

VoiceShape shapeOf(const SoundOptions &options)
{
    return {options.startMs, options.endMs.value_or(-1), options.loop, options.fadeInMs,
            options.fadeOutMs};
}
} // namespace

BoardPlayer::BoardPlayer(Store &store, QString resourcesPath, AudioOutput &output, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath)), m_output(output)
{
    reportSilentOutput();
}

BoardPlayer::BoardPlayer(Store &store, QString resourcesPath, AudioOutput &output, GainLookup gainFor,
                   QObject *parent)
    : BoardPlayer(store, std::move(resourcesPath), output, parent)
{
    m_gainFor = std::move(gainFor);
}

BoardPlayer::BoardPlayer(Store &store, QString resourcesPath, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath)),
      m_ownOutput(std::make_unique<AudioOutput>()), m_output(*m_ownOutput)
{
    reportSilentOutput();
}

void BoardPlayer::reportSilentOutput()
{
    // The board says when sounds will play silently; an output that was
    // opened before the player existed has already fallen back.
    if (!m_output.fallbackReason().isEmpty())
        sayFallback(m_output.fallbackReason());
    connect(&m_output, &AudioOutput::fellBackToSilence, this, &sayFallback);
    connect(&m_marks, &PlayingMarks::anyChanged, this, &BoardPlayer::anyPlayingChanged);

    // About a display frame: the bar moves as smoothly as the screen can
    // show, and the timer runs only while something plays.
    m_progressTimer.setInterval(16);
    connect(&m_progressTimer, &QTimer::timeout, this, &BoardPlayer::updateProgress);
}

BoardPlayer::~BoardPlayer()
{
    m_preview.reset();
    // The sounds' players go before the output they play on.
    m_superseded.clear();
    m_pending.clear();
    m_playing.clear();
    m_ended.reset();
}

QString BoardPlayer::resolvedPath(const QString &src) const
{
    // A user's sound is stored by its absolute path, a built-in one by its
    // name in the Sound folder. An absolute path stays as it is, there or
    // not: opening it then fails for the real reason (gone, a symlink loop),
    // and the console shows the path the user chose, not one glued to the
    // Sound folder. An absolute path is not looked at here at all (this is
    // the window's thread, and a share that stopped answering would hold it
    // in stat()); a relative name is looked up as a folder entry only. The
    // file itself is opened off this thread.
    if (QDir::isAbsolutePath(src) || QFileInfo::exists(src))
        return src;
    return m_resourcesPath + QStringLiteral("/Sound/") + src;
}

void BoardPlayer::play(const QString &src)
{
    request(src, AudioOutput::Start::Replace, {});
}

void BoardPlayer::playMusic(const QString &id)
{
    if (const std::optional<Music> music = m_store.musicById(id))
        playRecord(*music, AudioOutput::Start::Replace);
}

void BoardPlayer::playMusicOnTop(const QString &id)
{
    if (const std::optional<Music> music = m_store.musicById(id))
        playRecord(*music, AudioOutput::Start::OnTop);
}

void BoardPlayer::playRecord(const Music &music, AudioOutput::Start how)
{
    if (stoppedByPressAgain(music.id))
        return;
    // Marked first: the tile shows the press while the file is opened.
    if (how == AudioOutput::Start::OnTop)
        m_marks.set(m_marks.ids() + QSet<QString>{music.id});
    else
        m_marks.set({music.id});
    request(music.src, how, music.id);
}

void BoardPlayer::request(const QString &src, AudioOutput::Start how, const QString &id)
{
    console::line(QStringLiteral("音乐路径1: ") + src);
    const QString path = resolvedPath(src);
    console::line(QStringLiteral("音乐路径2: ") + path);

    // A sound still being opened for an earlier press never plays: the last
    // plain press wins. A sound on top waits for nobody.
    if (how == AudioOutput::Start::Replace)
        supersedePending();
    setPaused(false);
    const SoundOptions options = optionsOf(id);
    auto player = std::make_unique<AudioPlayer>(m_output, path, shapeOf(options));
    player->setGain((m_gainFor ? m_gainFor(path) : 1.0f) * options.gainFactor());
    AudioPlayer *raw = player.get();
    connect(raw, &AudioPlayer::ready, this, [this, raw] { onReady(raw); });
    connect(raw, &AudioPlayer::failed, this,
            [this, raw](const QString &reason) { onFailed(raw, reason); });
    m_pending.push_back(Sound{std::move(player), src, id, how, {}, ++m_requests});
}

AudioPlayer *BoardPlayer::pendingPlayer() const
{
    return m_pending.empty() ? nullptr : m_pending.back().player.get();
}

QList<AudioPlayer *> BoardPlayer::playingPlayers() const
{
    QList<AudioPlayer *> players;
    for (const Sound &sound : m_playing)
        players.append(sound.player.get());
    return players;
}

void BoardPlayer::supersedePending()
{
    for (Sound &sound : m_pending) {
        AudioPlayer *old = sound.player.get();
        disconnect(old, nullptr, this, nullptr);
        connect(old, &AudioPlayer::ready, this, [this, old] { dropSuperseded(old); });
        connect(old, &AudioPlayer::failed, this, [this, old](const QString &reason) {
            console::line(QStringLiteral("play() 错误: ") + reason);
            dropSuperseded(old);
        });
        m_superseded.push_back(std::move(sound.player));
    }
    m_pending.clear();
}

void BoardPlayer::dropSuperseded(AudioPlayer *player)
{
    const auto it = std::find_if(m_superseded.begin(), m_superseded.end(),
                                 [player](const auto &p) { return p.get() == player; });
    if (it == m_superseded.end())
        return;
    // Deleted later: this runs inside the player's own signal.
    it->release()->deleteLater();
    m_superseded.erase(it);
}

void BoardPlayer::retire(std::unique_ptr<AudioPlayer> player)
{
    if (!player)
        return;
    // Silenced now, deleted later: this may run inside one of its signals.
    player->stop();
    disconnect(player.get(), nullptr, this, nullptr);
    player.release()->deleteLater();
}

QSet<QString> BoardPlayer::heldMarks(const AudioPlayer *except) const
{
    QSet<QString> held;
    for (const Sound &sound : m_playing) {
        if (sound.player.get() != except)
            held.unite(sound.marks);
    }
    for (const Sound &sound : m_pending) {
        if (!sound.id.isEmpty())
            held.insert(sound.id);
    }
    return held;
}

void BoardPlayer::setNewest(AudioPlayer *player)
{
    if (m_newest == player)
        return;
    m_newest = player;
    emit playerChanged();
}

void BoardPlayer::sayUnmarked(const QSet<QString> &ids, const QString &what) const
{
    if (ids.isEmpty())
        return;
    // One pass in library order, as the tiles stand; a record deleted while
    // it played has no tile, and no line.
    for (const Music &music : m_store.musics()) {
        if (ids.contains(music.id))
            console::line(what + music.title);
    }
}

std::optional<BoardPlayer::Sound> BoardPlayer::takeSound(std::vector<Sound> &sounds,
                                                  const AudioPlayer *player)
{
    const auto it = std::find_if(sounds.begin(), sounds.end(),
                                 [player](const Sound &s) { return s.player.get() == player; });
    if (it == sounds.end())
        return std::nullopt;
    Sound sound = std::move(*it);
    sounds.erase(it);
    return sound;
}

void BoardPlayer::onReady(AudioPlayer *player)
{
    std::optional<Sound> taken = takeSound(m_pending, player);
    if (!taken)
        return;
    Sound sound = std::move(*taken);
    disconnect(player, nullptr, this, nullptr);

    AudioOutput::Start how = sound.how;
    if (sound.how == AudioOutput::Start::Replace) {
        // What played when this was asked for ends without a stop line or an
        // end notice; its records lost their marks to the caller's mark. A
        // sound put on top after this press, and ready sooner, stays.
        std::vector<Sound> later;
        for (Sound &old : m_playing) {
            if (old.order > sound.order)
                later.push_back(std::move(old));
            else
                retire(std::move(old.player));
        }
        m_playing = std::move(later);
        if (!m_playing.empty())
            how = AudioOutput::Start::OnTop;
        sound.marks = m_marks.ids() - heldMarks();
    } else {
        if (int(m_playing.size()) >= AudioOutput::maxVoices) {
            // The oldest makes room, silently, like a replaced sound; its
            // records keep their marks only for another sound that holds them.
            Sound oldest = std::move(m_playing.front());
            m_playing.erase(m_playing.begin());
            const QSet<QString> held = heldMarks() + QSet<QString>{sound.id};
            m_marks.set(m_marks.ids() - (oldest.marks - held));
            retire(std::move(oldest.player));
        }
        if (!sound.id.isEmpty())
            sound.marks = {sound.id};
    }
    retire(std::move(m_ended));
    connect(player, &AudioPlayer::didFinishPlaying, this, [this, player] { onFinished(player); });
    const QString src = sound.src;
    m_playing.push_back(std::move(sound));
    setNewest(player);
    player->play(how);
    updateProgress();
    emit started(src);
}

void BoardPlayer::onFailed(AudioPlayer *player, const QString &reason)
{
    std::optional<Sound> taken = takeSound(m_pending, player);
    if (!taken)
        return;
    Sound sound = std::move(*taken);
    // Deleted later: this runs inside the failing player's own signal.
    sound.player.release()->deleteLater();
    console::line(QStringLiteral("play() 错误: ") + reason);
    // Nothing new plays, so the marks go back to what is still heard (or
    // still being opened).
    if (sound.how == AudioOutput::Start::Replace) {
        m_marks.set(heldMarks());
    } else if (!heldMarks().contains(sound.id)) {
        m_marks.set(m_marks.ids() - QSet<QString>{sound.id});
    }
    emit failed(sound.src, reason);
}

bool BoardPlayer::stoppedByPressAgain(const QString &id)
{
    const SoundOptions options = optionsOf(id);
    if (!options.loop && !options.pressAgainStops && !m_pressAgainStopsAll)
        return false;
    const auto isIt = [&id](const Sound &sound) { return sound.id == id; };
    if (std::none_of(m_playing.begin(), m_playing.end(), isIt) &&
        std::none_of(m_pending.begin(), m_pending.end(), isIt))
        return false;
    stopSound(id);
    return true;
}

void BoardPlayer::stopSound(const QString &id)
{
    const auto isIt = [&id](const Sound &sound) { return sound.id == id; };
    if (std::all_of(m_playing.begin(), m_playing.end(), isIt) &&
        std::all_of(m_pending.begin(), m_pending.end(), isIt)) {
        stop();
        return;
    }
    // Others go on: only the records no other sound holds lose their marks.
    QSet<QString> released;
    for (auto *sounds : {&m_playing, &m_pending}) {
        for (auto it = sounds->begin(); it != sounds->end();) {
            if (!isIt(*it)) {
                ++it;
                continue;
            }
            released.unite(it->marks);
            released.insert(id);
            retire(std::move(it->player));
            it = sounds->erase(it);
        }
    }
    sayUnmarked(m_marks.set(m_marks.ids() - (released - heldMarks())), QStringLiteral("停止播放: "));
    if (!m_playing.empty())
        setNewest(m_playing.back().player.get());
    updateProgress();
}

void BoardPlayer::setPaused(bool paused)
{
    if (paused == m_output.isPaused())
        return;
    m_output.setPaused(paused);
    emit pausedChanged();
}

void BoardPlayer::setSoundOptions(QHash<QString, SoundOptions> options)
{
    m_options = std::move(options);
}

void BoardPlayer::setOptionsOf(const QString &id, const SoundOptions &options)
{
    const bool moved = options.startMs != optionsOf(id).startMs;
    if (options.isDefault())
        m_options.remove(id);
    else
        m_options.insert(id, options);
    if (moved)
        emit startPointChanged(id);
}

void BoardPlayer::stop()
{
    setPaused(false);
    sayUnmarked(m_marks.set({}), QStringLiteral("停止播放: "));
    m_pending.clear();
    m_superseded.clear();
    for (Sound &sound : m_playing) {
        if (sound.player.get() == m_newest) {
            // The newest player stays, silent, as player().
            sound.player->stop();
            retire(std::move(m_ended));
            m_ended = std::move(sound.player);
        } else {
            retire(std::move(sound.player));
        }
    }
    m_playing.clear();
    updateProgress();
    emit stopped();
}

void BoardPlayer::onFinished(AudioPlayer *player)
{
    std::optional<Sound> taken = takeSound(m_playing, player);
    if (!taken)
        return;
    Sound sound = std::move(*taken);

    const bool replacementComing =
        std::any_of(m_pending.begin(), m_pending.end(), [](const Sound &s) {
            return s.how == AudioOutput::Start::Replace;
        });
    // A sound that ends while a plain press is still being opened had
    // already been replaced for the user: the marks belong to that press.
    if (!replacementComing) {
        // The last sound takes every mark with it; one of several only the
        // records no other sound holds.
        const bool othersGoOn = !m_playing.empty() || !m_pending.empty();
        const QSet<QString> keep =
            othersGoOn ? m_marks.ids() - (sound.marks - heldMarks()) : QSet<QString>{};
        sayUnmarked(m_marks.set(keep), QStringLiteral("播放结束: "));
    }

    // Deleted later: this runs inside the player's own signal. The newest
    // stays as player().
    if (player == m_newest) {
        retire(std::move(m_ended));
        m_ended = std::move(sound.player);
    } else {
        sound.player.release()->deleteLater();
    }
    updateProgress();
    emit finished(sound.src);
}

void BoardPlayer::updateProgress()
{
    const Sound *newest = m_playing.empty() ? nullptr : &m_playing.back();
    double current = newest ? newest->player->position() : 0.0;
    const double duration = newest ? newest->player->duration() : 0.0;
    if (duration > 0.0)
        current = std::min(current, duration);
    const QString id = newest ? newest->id : QString();
    if (newest && !m_progressTimer.isActive())
        m_progressTimer.start();
    else if (!newest)
        m_progressTimer.stop();
    // Oldest first, so a record played twice keeps its newest sound's.
    QVariantMap byId;
    for (const Sound &sound : m_playing) {
        const double length = sound.player->duration();
        if (sound.id.isEmpty() || length <= 0.0)
            continue;
        const double at = std::min(sound.player->position(), length);
        byId.insert(sound.id, QVariantMap{{QStringLiteral("fraction"), at / length},
                                          {QStringLiteral("timeLeft"), timeLeftText(at, length)}});
    }
    if (current == m_current && duration == m_duration && id == m_currentId &&
        byId == m_progressById)
        return;
    m_current = current;
    m_duration = duration;
    m_currentId = id;
    m_progressById = std::move(byId);
    emit progressChanged();
}

QString BoardPlayer::clockText(double seconds)
{
    const int whole = seconds > 0.0 ? int(std::min(seconds, 359999.0)) : 0;
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString BoardPlayer::remainingTime() const
{
    return timeLeftText(m_current, m_duration);
}

QString BoardPlayer::timeLeftText(double current, double duration)
{
    if (duration <= 0.0)
        return {};
    // Rounded up, as a countdown: "-0:01" until the very end.
    const int left = int(std::ceil(std::max(0.0, duration - current)));
    return QStringLiteral("-%1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
}

void BoardPlayer::preview(const QString &src, const SoundOptions &options)
{
    stopPreview();
    const QString path = resolvedPath(src);
    m_preview = std::make_unique<AudioPlayer>(m_output, path, shapeOf(options));
    m_preview->setGain((m_gainFor ? m_gainFor(path) : 1.0f) * options.gainFactor());
    m_preview->setUserOnly(true);
    AudioPlayer *raw = m_preview.get();
    connect(raw, &AudioPlayer::ready, this, [raw] { raw->play(AudioOutput::Start::OnTop); });
    connect(raw, &AudioPlayer::failed, this, [this](const QString &) { stopPreview(); });
    connect(raw, &AudioPlayer::didFinishPlaying, this, [this] { stopPreview(); });
    emit previewingChanged();
}

void BoardPlayer::stopPreview()
{
    if (!m_preview)
        return;
    retire(std::move(m_preview));
    emit previewingChanged();
}

void BoardPlayer::warmCache()
{
    QStringList paths;
    bool othersMayPlay = false;
    for (const Music &music : m_store.musics()) {
        if (music.user == 0 || !music.hotkey.isEmpty())
            paths.append(resolvedPath(music.src));
        else
            othersMayPlay = true;
    }
    paths.removeDuplicates();
    // Sounds played from a later start point keep the head from there.
    QList<SoundSource::TrimmedStart> trimmed;
    for (const Music &music : m_store.musics()) {
        const SoundOptions options = optionsOf(music.id);
        if (options.startMs > 0 && (music.user == 0 || !music.hotkey.isEmpty()))
            trimmed.append({resolvedPath(music.src), options.startMs});
    }
    m_output.sounds().warm(paths, othersMayPlay, trimmed);
}
