#pragma once

#include "audiooutput.h"
#include "voice.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// One sound file made ready to play once on the output device: the board's
// counterpart of a platform audio player. Making it starts opening the file
// and decoding its first audio on a thread of its own, so the caller (the
// window's thread, at a key press) never waits for a file; it then reports
// ready() or failed(). Releasing it ends its playback, or its preparation.
class AudioPlayer : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    AudioPlayer(AudioOutput &output, QString path, QObject *parent = nullptr);
    // Plays the sound in that shape (start and end points, loop, fades).
    AudioPlayer(AudioOutput &output, QString path, const VoiceShape &shape,
                QObject *parent = nullptr);
    ~AudioPlayer() override;

    QString path() const { return m_path; }
    bool isReady() const { return m_voice != nullptr; }
    bool isPlaying() const;

    // Starts the sound from its beginning once it is ready, replacing what
    // plays or on top of it; a player plays its sound once. Returns false
    // when it is not ready or already played.
    bool play(AudioOutput::Start how = AudioOutput::Start::Replace);
    // Silences the sound; no end-of-playback notice follows.
    void stop();
    // A linear gain for this sound alone (1 = unchanged); may be set before
    // the sound is ready.
    void setGain(float gain);
    float gain() const { return m_gain; }

    // For the editor's preview: heard by the user, not by the call. Set
    // before the sound is ready.
    void setUserOnly(bool userOnly);

    // Seconds of the sound the device has really been given so far (of a
    // loop, this time round).
    double position() const;
    // The sound's length in seconds (from its start point to its end
    // point); 0 when not known.
    double duration() const;

    // When the device was first handed this sound's samples (for measuring).
    std::optional<Voice::Clock::time_point> firstFrameTime() const;

signals:
    // The file is open and its first audio decoded: play() starts it now.
    void ready();
    // The file cannot be played, with the decoder's description of why.
    void failed(const QString &reason);
    // The sound played to its end. Delivered on the main thread.
    void didFinishPlaying(bool successfully);
    void isPlayingChanged();

private:
    void onPrepared(quint64 ticket, const std::shared_ptr<Voice> &voice, const QString &error);
    void onVoiceFinished(quint64 serial);

    AudioOutput &m_output;
    const QString m_path;
    quint64 m_ticket = 0;
    std::shared_ptr<Voice> m_voice;
    bool m_started = false;
    bool m_stopped = false;
    float m_gain = 1.0f;
    bool m_userOnly = false;
};
