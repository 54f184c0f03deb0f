#pragma once

#include "voice.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class AudioOutput;

// One sound file made ready to play once on the output device: the board's
// counterpart of a platform audio player. Creating it opens the file and
// decodes its first audio, so a file that cannot be played is known before
// anything changes; releasing it ends its playback.
class AudioPlayer : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    // nullptr, with the decoder's description of the problem in *error, when the
    // file cannot be opened as audio.
    static std::unique_ptr<AudioPlayer> create(AudioOutput &output, const QString &path,
                                               QString *error);
    ~AudioPlayer() override;

    QString path() const { return m_path; }
    bool isPlaying() const;

    // Starts the sound from its beginning; a player plays its sound once.
    // Returns false when it has already been played.
    bool play();
    // Silences the sound; no end-of-playback notice follows.
    void stop();

    // When the device was first handed this sound's samples (for measuring).
    std::optional<Voice::Clock::time_point> firstFrameTime() const;

signals:
    // The sound played to its end. Delivered on the main thread.
    void didFinishPlaying(bool successfully);
    void isPlayingChanged();

private:
    AudioPlayer(AudioOutput &output, QString path, std::shared_ptr<Voice> voice);
    void onVoiceFinished(quint64 serial);

    AudioOutput &m_output;
    const QString m_path;
    std::shared_ptr<Voice> m_voice;
    bool m_started = false;
    bool m_stopped = false;
};
