#include "audioplayer.h"

#include "audiooutput.h"
#include "soundsource.h"

std::unique_ptr<AudioPlayer> AudioPlayer::create(AudioOutput &output, const QString &path,
                                                 QString *error)
{
    std::shared_ptr<Voice> voice = output.sounds().prepare(path, error);
    if (!voice)
        return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(output, path, std::move(voice)));
}

AudioPlayer::AudioPlayer(AudioOutput &output, QString path, std::shared_ptr<Voice> voice)
    : m_output(output), m_path(std::move(path)), m_voice(std::move(voice))
{
    connect(&m_output, &AudioOutput::voiceFinished, this, &AudioPlayer::onVoiceFinished);
}

AudioPlayer::~AudioPlayer()
{
    m_output.stop(m_voice.get());
}

bool AudioPlayer::isPlaying() const
{
    return m_output.isPlaying(m_voice.get());
}

bool AudioPlayer::play()
{
    if (m_started)
        return false;
    m_started = true;
    m_output.start(m_voice);
    emit isPlayingChanged();
    return true;
}

void AudioPlayer::stop()
{
    if (!isPlaying())
        return;
    m_stopped = true;
    m_output.stop(m_voice.get());
    emit isPlayingChanged();
}

std::optional<Voice::Clock::time_point> AudioPlayer::firstFrameTime() const
{
    return m_voice->firstFrameTime();
}

void AudioPlayer::onVoiceFinished(quint64 serial)
{
    // A stopped sound may have reached its end in the callback just before
    // the stop; it was stopped, so no end is announced for it.
    if (serial != m_voice->serial() || !m_started || m_stopped)
        return;
    emit isPlayingChanged();
    emit didFinishPlaying(true);
}
