#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class AudioOutput;
class PulseControl;

// Brings the output back after it lost its device, or when it started with
// none: on every event of the audio server (it came back, a device came or
// went) and every few seconds while sounds play unheard, the output is
// opened again, unless the server says it has no playback device (handing
// such a server to a driver is what is never done). problem() says why there
// is no sound while there is none; "reconnected" is said only once sound
// plays again. An output the server moved onto the board's own device (the
// only one left) is made silent instead: it would play into the call twice.
class OutputRecovery : public QObject
{
    Q_OBJECT

public:
    // How often a silent output tries again when no event comes.
    static constexpr int retryMs = 3000;

    OutputRecovery(AudioOutput &output, PulseControl &server, QObject *parent = nullptr);

    // Why sounds play unheard; empty while they are heard (and before the
    // output opens).
    QString problem() const { return m_problem; }

    // Looks at the output now, and opens it again if it is silent and the
    // server has somewhere to play.
    void check();

signals:
    void problemChanged();

private:
    void setProblem(const QString &problem);

    AudioOutput &m_output;
    PulseControl &m_server;
    QTimer m_retry;
    QString m_problem;
    bool m_wasSilent = false;
};
