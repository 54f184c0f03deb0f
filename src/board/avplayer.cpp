#include "avplayer.h"

#include "audio/audiooutput.h"
#include "audio/soundsource.h"
#include "common/console.h"
#include "library/store.h"

#include <QFileInfo>

#include <algorithm>

namespace {
void sayFallback(const QString &reason)
{
    console::line(QStringLiteral("没有可用的音频设备, 改用静音输出: ") + reason);
}
} // namespace

AVPlayer::AVPlayer(Store &store, QString resourcesPath, AudioOutput &output, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath)), m_output(output)
{
    reportSilentOutput();
}

AVPlayer::AVPlayer(Store &store, QString resourcesPath, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath)),
      m_ownOutput(std::make_unique<AudioOutput>()), m_output(*m_ownOutput)
{
    reportSilentOutput();
}

void AVPlayer::reportSilentOutput()
{
    // The board says when sounds will play silently; an output that was
    // opened before the player existed has already fallen back.
    if (!m_output.fallbackReason().isEmpty())
        sayFallback(m_output.fallbackReason());
    connect(&m_output, &AudioOutput::fellBackToSilence, this, &sayFallback);
}

AVPlayer::~AVPlayer()
{
    // The sounds' players go before the output they play on.
    m_superseded.clear();
    m_pending.reset();
    m_player.reset();
}

QString AVPlayer::resolvedPath(const QString &src) const
{
    // A user's sound is stored by its absolute path, a built-in one by its
    // name in the Sound folder; a user file that has gone falls through to
    // the Sound folder too, and fails to open there. Looking a name up reads
    // the folder entry only; the file itself is opened off this thread.
    return QFileInfo::exists(src) ? src : m_resourcesPath + QStringLiteral("/Sound/") + src;
}

void AVPlayer::play(const QString &src)
{
    console::line(QStringLiteral("音乐路径1: ") + src);
    const QString path = resolvedPath(src);
    console::line(QStringLiteral("音乐路径2: ") + path);

    // A sound still being opened for an earlier press never plays: the last
    // press wins.
    supersedePending();
    m_pending = std::make_unique<AudioPlayer>(m_output, path);
    m_pendingSrc = src;
    connect(m_pending.get(), &AudioPlayer::ready, this, &AVPlayer::onReady);
    connect(m_pending.get(), &AudioPlayer::failed, this, &AVPlayer::onFailed);
}

void AVPlayer::supersedePending()
{
    if (!m_pending)
        return;
    AudioPlayer *old = m_pending.get();
    disconnect(old, nullptr, this, nullptr);
    connect(old, &AudioPlayer::ready, this, [this, old] { dropSuperseded(old); });
    connect(old, &AudioPlayer::failed, this, [this, old](const QString &reason) {
        console::line(QStringLiteral("play() 错误: ") + reason);
        dropSuperseded(old);
    });
    m_superseded.push_back(std::move(m_pending));
    m_pendingSrc.clear();
}

void AVPlayer::dropSuperseded(AudioPlayer *player)
{
    const auto it = std::find_if(m_superseded.begin(), m_superseded.end(),
                                 [player](const auto &p) { return p.get() == player; });
    if (it == m_superseded.end())
        return;
    // Deleted later: this runs inside the player's own signal.
    it->release()->deleteLater();
    m_superseded.erase(it);
}

void AVPlayer::onReady()
{
    // Releasing the previous player ends its sound without a stop line or an
    // end-of-playback notice; its record lost its mark to the caller's mark.
    m_player = std::move(m_pending);
    m_playerSrc = std::exchange(m_pendingSrc, {});
    m_playerMarks = m_store.playingIds();
    emit playerChanged();
    connect(m_player.get(), &AudioPlayer::didFinishPlaying, this,
            &AVPlayer::audioPlayerDidFinishPlaying);
    m_player->play();
    emit started(m_playerSrc);
}

void AVPlayer::onFailed(const QString &reason)
{
    const QString src = std::exchange(m_pendingSrc, {});
    // Deleted later: this runs inside the failing player's own signal.
    m_pending.release()->deleteLater();
    console::line(QStringLiteral("play() 错误: ") + reason);
    // Nothing new plays, so the marks go back to what is still heard.
    const bool earlierPlays = m_player && m_player->isPlaying();
    m_store.setPlayingMarks(earlierPlays ? m_playerMarks : QSet<QString>{});
    emit failed(src, reason);
}

void AVPlayer::stop()
{
    for (const QString &title : m_store.clearPlayingMarks())
        console::line(QStringLiteral("停止播放: ") + title);
    m_pending.reset();
    m_pendingSrc.clear();
    m_superseded.clear();
    if (m_player)
        m_player->stop();
    emit stopped();
}

void AVPlayer::audioPlayerDidFinishPlaying(bool)
{
    // A sound that ends while the next one is still being opened had
    // already been replaced for the user: the marks belong to the next one.
    if (!m_pending) {
        for (const QString &title : m_store.clearPlayingMarks())
            console::line(QStringLiteral("播放结束: ") + title);
    }
    emit finished(m_playerSrc);
}

void AVPlayer::playMusic(const QString &id)
{
    const std::optional<Music> music = m_store.musicById(id);
    if (!music)
        return;
    m_store.markPlaying(*music);
    play(music->src);
}

void AVPlayer::warmCache()
{
    QStringList paths;
    for (const Music &music : m_store.musics()) {
        if (music.user == 0 || !music.hotkey.isEmpty())
            paths.append(resolvedPath(music.src));
    }
    paths.removeDuplicates();
    m_output.sounds().warm(paths);
}
