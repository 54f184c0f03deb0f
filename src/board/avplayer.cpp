#include "avplayer.h"

#include "audio/audiooutput.h"
#include "common/console.h"
#include "library/store.h"
#include "audio/soundsource.h"

#include <QFileInfo>

AVPlayer::AVPlayer(Store &store, QString resourcesPath, AudioOutput &output, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath)), m_output(output)
{
}

AVPlayer::AVPlayer(Store &store, QString resourcesPath, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath)),
      m_ownOutput(std::make_unique<AudioOutput>()), m_output(*m_ownOutput)
{
}

AVPlayer::~AVPlayer()
{
    // The sound's player goes before the output it plays on.
    m_player.reset();
}

QString AVPlayer::resolvedPath(const QString &src) const
{
    // A user's sound is stored by its absolute path, a built-in one by its
    // name in the Sound folder; a user file that has gone falls through to
    // the Sound folder too, and fails to open there.
    return QFileInfo::exists(src) ? src : m_resourcesPath + QStringLiteral("/Sound/") + src;
}

void AVPlayer::play(const QString &src)
{
    const bool exists = QFileInfo::exists(src);
    console::line(QStringLiteral("音乐路径1: ") + src);
    const QString path = exists ? src : m_resourcesPath + QStringLiteral("/Sound/") + src;
    console::line(QStringLiteral("音乐路径2: ") + path);

    QString error;
    std::unique_ptr<AudioPlayer> next = AudioPlayer::create(m_output, path, &error);
    if (!next) {
        console::line(QStringLiteral("play() 错误: ") + error);
        // Nothing new plays, so no tile may look as if it did; an earlier
        // sound that is still playing goes on.
        clearMarkOf(src);
        return;
    }

    // Releasing the previous player ends its sound without a stop line or an
    // end-of-playback notice; its record lost its mark to the caller's mark.
    m_player = std::move(next);
    emit playerChanged();
    connect(m_player.get(), &AudioPlayer::didFinishPlaying, this,
            &AVPlayer::audioPlayerDidFinishPlaying);
    m_player->play();
}

void AVPlayer::clearMarkOf(const QString &src)
{
    for (int row = 0; row < m_store.count(); ++row) {
        const Music &music = m_store.musics().at(row);
        if (music.isPlaying && music.src == src)
            m_store.setPlayingAt(row, false);
    }
}

void AVPlayer::stop()
{
    for (int row = 0; row < m_store.count(); ++row) {
        const Music &music = m_store.musics().at(row);
        if (music.isPlaying) {
            console::line(QStringLiteral("停止播放: ") + music.title);
            m_store.setPlayingAt(row, false);
        }
    }
    if (m_player)
        m_player->stop();
}

void AVPlayer::audioPlayerDidFinishPlaying(bool)
{
    for (int row = 0; row < m_store.count(); ++row) {
        const Music &music = m_store.musics().at(row);
        if (music.isPlaying) {
            console::line(QStringLiteral("播放结束: ") + music.title);
            m_store.setPlayingAt(row, false);
        }
    }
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
