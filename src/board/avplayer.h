#pragma once

#include "audio/audioplayer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AudioOutput;
class Store;

// Plays one sound at a time for the board. Callers mark the record in the
// store first and then ask for its file; the player clears the marks again
// when the sound is stopped or ends by itself.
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
    // otherwise that name inside the resources' Sound folder.
    Q_INVOKABLE void play(const QString &src);
    // Clears every playing mark and silences the current sound.
    Q_INVOKABLE void stop();
    // For a click on a tile: marks the record with that id, then plays it.
    Q_INVOKABLE void playMusic(const QString &id);
    // Decodes the built-in sounds and those with a hotkey into memory in the
    // background, so that their first press starts from memory too.
    Q_INVOKABLE void warmCache();

    QString resolvedPath(const QString &src) const;

    AudioPlayer *player() const { return m_player.get(); }
    double current() const { return 0.0; }
    double duration() const { return 0.0; }
    QString currentTime() const { return QStringLiteral("00:00"); }
    QString durationTime() const { return QStringLiteral("00:00"); }

    AudioOutput &output() { return m_output; }

signals:
    void playerChanged();

private:
    void audioPlayerDidFinishPlaying(bool successfully);
    void clearMarkOf(const QString &src);

    Store &m_store;
    const QString m_resourcesPath;
    std::unique_ptr<AudioOutput> m_ownOutput;
    AudioOutput &m_output;
    std::unique_ptr<AudioPlayer> m_player;
};
