#include "outputrecovery.h"

#include "audiooutput.h"
#include "pulsecontrol.h"

OutputRecovery::OutputRecovery(AudioOutput &output, PulseControl &server, QObject *parent)
    : QObject(parent), m_output(output), m_server(server)
{
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &OutputRecovery::check);
    // Queued: the output says it fell back from inside open(), whose caller
    // goes on with the device it got.
    connect(&m_output, &AudioOutput::fellBackToSilence, this, &OutputRecovery::check,
            Qt::QueuedConnection);
    connect(&m_server, &PulseControl::connectedChanged, this, &OutputRecovery::check);
    connect(&m_server, &PulseControl::devicesChanged, this, &OutputRecovery::check);
    connect(&m_server, &PulseControl::outputSinkChanged, this, &OutputRecovery::check);
}

void OutputRecovery::check()
{
    if (!m_output.wasOpened())
        return;
    // The server put our stream on one of our own devices, all that was
    // left when the user's went: the sounds would reach the call twice and
    // no speaker at all. Silent instead, until a device comes.
    const bool onOwnDevice = m_server.outputSink().startsWith(PulseControl::ownDevicePrefix());
    if (onOwnDevice && !m_output.isSilent() && !m_server.hasPlaybackDevice())
        m_output.reopen(QStringLiteral("the audio server has no playback device but the board's own"));
    if (m_output.isSilent()) {
        if (m_server.isConnected() && !m_server.hasPlaybackDevice()) {
            // Nothing to open on: the next device event tries.
            if (m_problem.isEmpty())
                setProblem(QStringLiteral("the audio server has no playback device"));
        } else {
            m_output.reopen();
        }
    }
    if (!m_output.isSilent()) {
        if (m_wasSilent)
            qCWarning(lcAudioServer, "sound plays on the output again; reconnected");
        m_wasSilent = false;
        setProblem({});
        // A lost device is noticed by the server's events from now on; the
        // timer only runs while there is no sound or no server.
        if (m_server.isConnected())
            m_retry.stop();
        else
            m_retry.start();
        return;
    }
    m_wasSilent = true;
    if (m_problem.isEmpty() || !m_output.fallbackReason().isEmpty())
        setProblem(m_output.fallbackReason().isEmpty()
                       ? QStringLiteral("the audio server stopped taking sound")
                       : m_output.fallbackReason());
    if (!m_retry.isActive())
        m_retry.start();
}

void OutputRecovery::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
