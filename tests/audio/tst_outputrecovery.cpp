// The output and the audio-server control against a private server that
// comes and goes, as a desktop's does: no playback device at start, then one;
// a restart while a sound plays; the chosen device unplugged; the virtual
// microphone carried over a restart, with one call stream only. Run against
// PulseAudio, and against PipeWire (VORNELLE_TEST_AUDIO_SERVER=pipewire),
// whose own API the output then uses.
#include "pulseserver.h"

#include "audio/audiooutput.h"
#include "audio/calltap.h"
#include "audio/outputrecovery.h"
#include "audio/pulsecontrol.h"
#include "audio/voice.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

std::shared_ptr<Voice> tone(double seconds, int rate)
{
    auto pcm = std::make_shared<PcmBuffer>();
    const size_t frames = size_t(seconds * rate);
    pcm->samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float s = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / rate));
        pcm->samples[2 * i] = pcm->samples[2 * i + 1] = s;
    }
    return std::make_shared<BufferVoice>(pcm);
}

// How loud a device is over the next two seconds (its loudest 100 ms), once it
// is recorded and then has begun (a sound started, say).
double levelOf(const QString &device, const std::function<void()> &then = {})
{
    Recorder recorder(device);
    if (!recorder.start() || !recorder.waitForData())
        return 0;
    if (then)
        then();
    QTest::qWait(2000);
    const std::vector<float> samples = recorder.stop();
    double best = 0;
    for (size_t start = 0; start + 4800 <= samples.size(); start += 2400)
        best = std::max(best, Recorder::rms({samples.begin() + long(start),
                                             samples.begin() + long(start + 4800)}));
    return best;
}

const QString speakers = QStringLiteral("module-null-sink sink_name=speakers rate=48000");

struct Rig
{
    Rig()
    {
        output.setCallTap(&tap);
        control.start(output.rate());
    }
    ~Rig() { output.setCallTap(nullptr); }

    bool waitHeard() { return QTest::qWaitFor([&] { return !output.isSilent(); }, 15000); }

    CallTap tap;
    AudioOutput output;
    PulseControl control{&tap, 48000};
    OutputRecovery recovery{output, control};
};

int callStreams(const PulseServer &server)
{
    return int(server.pactl({"list", "sink-inputs"}).count(QStringLiteral("Vornelle 通话")));
}

} // namespace

// The waits are generous bounds for a loaded machine, not the promise of how
// soon sound comes back (the benchmark measures that).
class TestOutputRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const bool pipeWire = PulseServer::kindOfRun() == PulseServer::Kind::PipeWire;
        qInfo("on %s", pipeWire ? "PipeWire" : "PulseAudio");
    }

    void noPlaybackDeviceAtStartThenOne()
    {
        PulseServer server{QStringList{}};
        QVERIFY2(server.isRunning(), "the audio server did not start");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no playback device"));
        Rig rig;
        QVERIFY(rig.output.isSilent());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.recovery.problem().isEmpty(), 15000);
        QVERIFY(rig.control.isConnected() || QTest::qWaitFor([&] {
            return rig.control.isConnected();
        }, 15000));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reconnected"));
        server.pactl(QStringList{"load-module"} + speakers.split(u' '));
        QVERIFY(rig.waitHeard());
        QVERIFY(rig.recovery.problem().isEmpty());
        const double level = levelOf(QStringLiteral("speakers.monitor"),
                                     [&] { rig.output.start(tone(2, rig.output.rate())); });
        QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
    }

    void aRestartWhilePlayingBringsTheSoundBack()
    {
        PulseServer server{{speakers}};
        QVERIFY2(server.isRunning(), "the audio server did not start");
        Rig rig;
        QVERIFY(QTest::qWaitFor([&] { return rig.control.isConnected(); }, 15000));
        rig.control.setVirtualMic(true, QString());
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.control.micState() == PulseControl::MicState::On; }, 15000));
        QVERIFY(!rig.output.isSilent());
        rig.output.start(tone(20, rig.output.rate()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lost the audio server"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reconnected"));
        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.control.isConnected(), 15000);
        QVERIFY(server.start());
        QVERIFY(QTest::qWaitFor([&] { return rig.control.isConnected(); }, 15000));
        QVERIFY(rig.waitHeard());
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.control.micState() == PulseControl::MicState::On; }, 15000));
        // The sound that played on goes on, on the new server, on the user's
        // output and into the call, through one call stream.
        const double level = levelOf(QStringLiteral("speakers.monitor"));
        QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
        const double inCall = levelOf(PulseControl::virtualMicName());
        QVERIFY2(inCall > 0.1, qPrintable(QString::number(inCall)));
        QCOMPARE(callStreams(server), 1);

        rig.control.setVirtualMic(false, QString());
        QTRY_COMPARE_WITH_TIMEOUT(server.modulesMentioning(QStringLiteral("vornelle_call_")), 0,
                                  15000);
    }

    void theChosenDeviceAndItsUnplug()
    {
        PulseServer server{{speakers, QStringLiteral("module-null-sink sink_name=headset rate=48000")}};
        QVERIFY2(server.isRunning(), "the audio server did not start");
        server.pactl({"set-default-sink", "speakers"});
        Rig rig;
        rig.control.setPreferredSink(QStringLiteral("headset"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.control.outputSink(), QStringLiteral("headset"), 15000);
        // Playing a moment before it is recorded: a null sink that a stream
        // was just moved to takes its time to wake.
        rig.output.start(tone(10, rig.output.rate()));
        QTest::qWait(300);
        const double onHeadset = levelOf(QStringLiteral("headset.monitor"));
        QVERIFY2(onHeadset > 0.1, qPrintable(QString::number(onHeadset)));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("went away"));
        QSignalSpy fellBack(&rig.control, &PulseControl::outputFellBack);
        QVERIFY(server.unloadModuleMentioning(QStringLiteral("sink_name=headset")));
        QTRY_COMPARE_WITH_TIMEOUT(fellBack.count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.control.outputSink(), QStringLiteral("speakers"), 15000);
        const double onSpeakers = levelOf(QStringLiteral("speakers.monitor"));
        QVERIFY2(onSpeakers > 0.1, qPrintable(QString::number(onSpeakers)));
    }

    // The user's only device goes while the virtual microphone is on: what
    // is left is the board's own, where the output must not play (the call
    // would get every sound twice). Silent and said so, until a device comes.
    void theBoardsOwnDeviceIsNeverTheOutput()
    {
        PulseServer server{{speakers}};
        QVERIFY2(server.isRunning(), "the audio server did not start");
        Rig rig;
        rig.control.setVirtualMic(true, QString());
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.control.micState() == PulseControl::MicState::On; }, 15000));
        QVERIFY(server.unloadModuleMentioning(QStringLiteral("sink_name=speakers")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.output.isSilent(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.recovery.problem().isEmpty(), 15000);
        const QStringList streams = server.pactl({"list", "sink-inputs"}).split(u'\n');
        QCOMPARE(streams.filter(QRegularExpression("media.name = \"Vornelle\"$")).size(), 0);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reconnected"));
        server.pactl(QStringList{"load-module"} + speakers.split(u' '));
        QVERIFY(rig.waitHeard());
        const double level = levelOf(QStringLiteral("speakers.monitor"),
                                     [&] { rig.output.start(tone(2, rig.output.rate())); });
        QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
        rig.control.setVirtualMic(false, QString());
        QTRY_COMPARE_WITH_TIMEOUT(server.modulesMentioning(QStringLiteral("vornelle_call_")), 0,
                                  15000);
    }

    // Nothing playing for a few seconds: the stream rests, and the next
    // sound is heard all the same.
    void aRestingOutputPlaysTheNextSound()
    {
        PulseServer server{{speakers}};
        QVERIFY2(server.isRunning(), "the audio server did not start");
        Rig rig;
        // The servers' own APIs, not SDL's drivers, which cannot rest.
        QVERIFY2(rig.output.driverName() == QLatin1String("pipewire") ||
                     rig.output.driverName() == QLatin1String("pulse"),
                 qPrintable(rig.output.driverName()));
        QVERIFY(QTest::qWaitFor([&] { return rig.output.isResting(); }, 6000));
        const double level = levelOf(QStringLiteral("speakers.monitor"), [&] {
            rig.output.start(tone(2, rig.output.rate()));
            QVERIFY(!rig.output.isResting());
        });
        QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
    }
};

QTEST_GUILESS_MAIN(TestOutputRecovery)
#include "tst_outputrecovery.moc"
