/*
 * Resolves a sound's src to a path and prints both, and on stop walks the store's rows for those
 * marked as playing.
 */
#include "avplayer.h"

#include "library/console.h"
#include "library/store.h"

#include <QFileInfo>

AVPlayer::AVPlayer(Store &store, QString resourcesPath, QObject *parent)
    : QObject(parent), m_store(store), m_resourcesPath(std::move(resourcesPath))
{
}

void AVPlayer::play(const QString &src)
{
    console::line(QStringLiteral("音乐路径1: ") + src);
    // An existing src is used as given; otherwise "a.wav" becomes "/Sound/a.wav" under the
    // resources path.
    const QString path =
        QFileInfo::exists(src) ? src : m_resourcesPath + QStringLiteral("/Sound/") + src;
    console::line(QStringLiteral("音乐路径2: ") + path);
}

void AVPlayer::stop()
{
    for (int row = 0; row < m_store.count(); ++row) {
        const Music &m = m_store.musics().at(row);
        if (m.isPlaying) {
            console::line(QStringLiteral("停止播放: ") + m.title);
            m_store.setPlayingAt(row, false);
        }
    }
}
