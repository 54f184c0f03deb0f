#pragma once

#include "audio/audioplayer.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class AudioOutput;
class Store;

// Plays one sound at a time for the board and keeps the library's playing
// marks true to what is heard. The caller marks the record first (or asks
// playMusic() to); the file is then opened and decoded off the window's
// thread, and the new sound replaces the old one only once it is ready, so a
// file that cannot be played leaves the earlier sound, and its mark, as they
// were. Stopping, and the end of a sound, clear the marks again.
class AVPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player is owned by the application")

    // The player of the last sound that started; stays after it ends.
    Q_PROPERTY(AudioPlayer *player READ player NOTIFY playerChanged)
    // Progress fields: they exist for views that may want them and keep
    // their starting values (nothing plays a sound partway).
    Q_PROPERTY(double current READ current CONSTANT)
    Q_PROPERTY(double duration READ duration CONSTANT)
    Q_PROPERTY(QString currentTime READ currentTime CONSTANT)
    Q_PROPERTY(QString durationTime READ durationTime CONSTANT)

public:
    // Plays through the given output device.
    AVPlayer(Store &store, QString resourcesPath, AudioOutput &output, QObject *parent = nullptr);
    // Opens an output device of its own.
    AVPlayer(Store &store, QString resourcesPath, QObject *parent = nullptr);
    ~AVPlayer() override;

    // Plays the file a record names: its stored path if a file is there,
    // otherwise that name inside the resources' Sound folder. Returns at
    // once; started() or failed() follows.
    Q_INVOKABLE void play(const QString &src);
    // Clears every playing mark and silences the current sound (and one
    // still being opened).
    Q_INVOKABLE void stop();
    // For a click on a tile: marks the record with that id, then plays it.
    Q_INVOKABLE void playMusic(const QString &id);
    // Decodes the built-in sounds and those with a hotkey into memory in the
    // background, so that their first press starts from memory too.
    Q_INVOKABLE void warmCache();

    QString resolvedPath(const QString &src) const;

    AudioPlayer *player() const { return m_player.get(); }
    // The sound asked for last, while its file is still being opened.
    AudioPlayer *pendingPlayer() const { return m_pending.get(); }
    double current() const { return 0.0; }
    double duration() const { return 0.0; }
    QString currentTime() const { return QStringLiteral("00:00"); }
    QString durationTime() const { return QStringLiteral("00:00"); }

    AudioOutput &output() { return m_output; }

signals:
    void playerChanged();
    // What happened, for whoever wants to follow playback.
    void started(const QString &src);
    void failed(const QString &src, const QString &reason);
    void finished(const QString &src);
    void stopped();

private:
    void reportSilentOutput();
    void onReady();
    void onFailed(const QString &reason);
    void supersedePending();
    void dropSuperseded(AudioPlayer *player);
    void audioPlayerDidFinishPlaying(bool successfully);

    Store &m_store;
    const QString m_resourcesPath;
    std::unique_ptr<AudioOutput> m_ownOutput;
    AudioOutput &m_output;
    std::unique_ptr<AudioPlayer> m_player;
    std::unique_ptr<AudioPlayer> m_pending;
    // Sounds asked for before the last press and still being opened: they
    // never play, but a failure is still reported.
    std::vector<std::unique_ptr<AudioPlayer>> m_superseded;
    QString m_playerSrc, m_pendingSrc;
    // The records marked when the current sound started: what a failed
    // play gives the marks back to while that sound goes on.
    QSet<QString> m_playerMarks;
};
