/*
 * Plays one sound file, at most once, on a shared output. Construction requests the voice, which
 * arrives later through the event loop; play() returns false until then. The output's signals
 * reach every player connected to it, so the handlers pick out their own by ticket or serial. Gain
 * and user-only settings made early are kept and applied when the voice arrives.
 */
#include "audioplayer.h"

#include "audiooutput.h"

AudioPlayer::AudioPlayer(AudioOutput &output, QString path, QObject *parent)
    : AudioPlayer(output, std::move(path), VoiceShape{}, parent)
{
}

AudioPlayer::AudioPlayer(AudioOutput &output, QString path, const VoiceShape &shape,
                         QObject *parent)
    : QObject(parent), m_output(output), m_path(std::move(path))
{
    connect(&m_output, &AudioOutput::prepared, this, &AudioPlayer::onPrepared);
    connect(&m_output, &AudioOutput::voiceFinished, this, &AudioPlayer::onVoiceFinished);
    // The answer comes as a queued event, so m_ticket is set before onPrepared() compares it.
    m_ticket = m_output.prepare(m_path, shape);
}

AudioPlayer::~AudioPlayer()
{
    // The output shares ownership of a started voice, so its fade-out can finish after this player
    // is gone.
    m_output.stop(m_voice.get());
}

void AudioPlayer::onPrepared(quint64 ticket, const std::shared_ptr<Voice> &voice,
                             const QString &error)
{
    if (ticket != m_ticket || m_voice)
        return;
    if (!voice) {
        emit failed(error);
        return;
    }
    m_voice = voice;
    m_voice->setGain(m_gain);
    m_voice->setUserOnly(m_userOnly);
    emit ready();
}

bool AudioPlayer::isPlaying() const
{
    return m_output.isPlaying(m_voice.get());
}

bool AudioPlayer::play(AudioOutput::Start how)
{
    if (m_started || !m_voice)
        return false;
    m_started = true;
    m_output.start(m_voice, how);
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

void AudioPlayer::setGain(float gain)
{
    m_gain = gain;
    if (m_voice)
        m_voice->setGain(gain);
}

void AudioPlayer::setUserOnly(bool userOnly)
{
    m_userOnly = userOnly;
    if (m_voice)
        m_voice->setUserOnly(userOnly);
}

double AudioPlayer::position() const
{
    // The rate is 0 until the output opens. At 48000 Hz, 24000 frames give 0.5 seconds.
    return m_voice && m_output.rate() > 0 ? double(m_voice->positionFrames()) / m_output.rate()
                                          : 0.0;
}

double AudioPlayer::duration() const
{
    return m_voice && m_output.rate() > 0 ? double(m_voice->durationFrames()) / m_output.rate()
                                          : 0.0;
}

std::optional<Voice::Clock::time_point> AudioPlayer::firstFrameTime() const
{
    return m_voice ? m_voice->firstFrameTime() : std::nullopt;
}

void AudioPlayer::onVoiceFinished(quint64 serial)
{
    // A stopped sound may have reached its end in the callback just before
    // the stop; it was stopped, so no end is announced for it.
    if (!m_voice || serial != m_voice->serial() || !m_started || m_stopped)
        return;
    // The output has already dropped the voice from its playing list, so listeners see isPlaying()
    // false.
    emit isPlayingChanged();
    emit didFinishPlaying(true);
}
