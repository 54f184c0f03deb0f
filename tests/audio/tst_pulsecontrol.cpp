// The audio server's control on a real PulseAudio server of the test's own:
// device lists that follow the server, our output moved to the chosen device
// and back to the default when it goes, the virtual microphone's devices
// (what reaches them, what does not, and that they never outlive their use
// or multiply), and a server that goes away and comes back.
#include "pulseserver.h"

#include "audio/audiooutput.h"
#include "audio/calltap.h"
#include "audio/outputrecovery.h"
#include "audio/pulsecontrol.h"
#include "audio/voice.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr float toneAmplitude = 0.5f;

// A steady 440 Hz tone, the same on both channels.
std::shared_ptr<Voice> tone(double seconds, int rate)
{
    auto pcm = std::make_shared<PcmBuffer>();
    const size_t frames = size_t(seconds * rate);
    pcm->samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float s = toneAmplitude * float(std::sin(2 * M_PI * 440 * double(i) / rate));
        pcm->samples[2 * i] = pcm->samples[2 * i + 1] = s;
    }
    return std::make_shared<BufferVoice>(pcm);
}

// The loudest 100 ms of a recording: the part where the sound played, free
// of the silence before and after it. (A loaded machine may drop a period
// here and there, so the checks leave room below the tone's own level.)
double steadyRms(const std::vector<float> &samples)
{
    double best = 0;
    for (size_t start = 0; start + 4800 <= samples.size(); start += 2400)
        best = std::max(best, Recorder::rms({samples.begin() + long(start),
                                             samples.begin() + long(start + 4800)}));
    return best;
}

// Our output device with its call tap and the server's control, put
// together as the board does.
struct Rig
{
    Rig()
    {
        output.setCallTap(&tap);
        control.start(output.rate());
    }
    ~Rig() { output.setCallTap(nullptr); }

    bool waitConnected() { return QTest::qWaitFor([&] { return control.isConnected(); }, 5000); }
    bool waitMic(PulseControl::MicState state)
    {
        return QTest::qWaitFor([&] { return control.micState() == state; }, 5000);
    }
    bool waitOutputOn(const QString &sink)
    {
        return QTest::qWaitFor([&] { return control.outputSink() == sink; }, 3000);
    }

    CallTap tap;
    AudioOutput output;
    PulseControl control{&tap, 48000};
    OutputRecovery recovery{output, control};
};

// Records the given devices while a tone plays; their loudest stretches.
QList<double> recordWhilePlaying(Rig &rig, const QStringList &devices, double seconds = 0.6)
{
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (const QString &device : devices) {
        recorders.push_back(std::make_unique<Recorder>(device));
        recorders.back()->start();
    }
    for (auto &recorder : recorders)
        recorder->waitForData();
    if (seconds > 0)
        rig.output.start(tone(seconds, rig.output.rate()));
    QTest::qWait(int(seconds * 1000) + 400);
    QList<double> levels;
    for (auto &recorder : recorders) {
        levels.append(steadyRms(recorder->stop()));
    }
    return levels;
}

const QString headsetModule = QStringLiteral(
    "sink_name=headset rate=48000 sink_properties=device.description=Headset");

} // namespace

class TestPulseControl : public QObject
{
    Q_OBJECT

    std::unique_ptr<PulseServer> m_server;

    QString loadHeadset()
    {
        return m_server->pactl({"load-module", "module-null-sink", headsetModule}).trimmed();
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PulseServer>(QStringList{
            "module-null-sink sink_name=speakers rate=48000 "
            "sink_properties=device.description=Speakers",
            "module-sine-source source_name=desk_mic rate=48000 frequency=1000"});
        QVERIFY2(m_server->isRunning(), "pulseaudio did not start");
        QVERIFY(!loadHeadset().isEmpty());
        m_server->pactl({"set-default-sink", "speakers"});
    }

    void cleanup()
    {
        // Nothing of ours outlives a test's rig.
        QCOMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 0);
    }

    // Device names end up inside the arguments of the modules we load: only
    // a name that cannot start another argument is passed on.
    void onlyPlainDeviceNamesArePassedOn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("sink") << "alsa_output.pci-0000_00_1f.3.analog-stereo" << true;
        QTest::newRow("bluetooth") << "bluez_sink.00:1B:66:AA:BB:CC.a2dp_sink" << true;
        QTest::newRow("longest") << QString(200, QLatin1Char('a')) << true;
        QTest::newRow("too long") << QString(201, QLatin1Char('a')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space, another argument") << "speakers rate=8000" << false;
        QTest::newRow("equals") << "sink_name=x" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("newline") << "speakers\n" << false;
        QTest::newRow("not latin") << "扬声器" << false;
        QTest::newRow("fullwidth digit") << "speakers１" << false;
    }

    void onlyPlainDeviceNamesArePassedOn()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(PulseControl::isPlainDeviceName(name), plain);
    }

    void listsDevicesAndFollowsTheServer()
    {
        Rig rig;
        QVERIFY(rig.waitConnected());
        QTRY_VERIFY(rig.control.sinks().contains(PulseControl::Device{"headset", "Headset"}));
        QVERIFY(rig.control.sinks().contains(PulseControl::Device{"speakers", "Speakers"}));
        QCOMPARE(rig.control.defaultSink(), QStringLiteral("speakers"));
        // Capture devices, without the sinks' monitors.
        QCOMPARE(rig.control.sources().size(), 1);
        QCOMPARE(rig.control.sources().first().name, QStringLiteral("desk_mic"));
        QVERIFY(rig.waitOutputOn("speakers"));

        // A device plugged in and out shows and goes.
        QSignalSpy changed(&rig.control, &PulseControl::devicesChanged);
        const QString dock = m_server->pactl({"load-module", "module-null-sink", "sink_name=dock"})
                                 .trimmed();
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.control.sinks().contains(PulseControl::Device{"dock", "Null Output"}), 1000);
        m_server->pactl({"unload-module", dock});
        QTRY_COMPARE_WITH_TIMEOUT(rig.control.sinks().size(), 2, 1000);
        QVERIFY(changed.count() >= 2);

        // "System default" follows the desktop's default as it changes.
        m_server->pactl({"set-default-sink", "headset"});
        QVERIFY(rig.waitOutputOn("headset"));
        m_server->pactl({"set-default-sink", "speakers"});
        QVERIFY(rig.waitOutputOn("speakers"));
    }

    void soundReachesTheChosenOutputAndTheVirtualMic()
    {
        Rig rig;
        rig.control.setPreferredSink(QStringLiteral("headset"));
        rig.control.setVirtualMic(true, QString());
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        QVERIFY(rig.waitOutputOn("headset"));
        const QList<double> levels = recordWhilePlaying(
            rig, {"headset.monitor", "speakers.monitor", PulseControl::virtualMicName()});
        QVERIFY2(levels[0] > 0.1, qPrintable(QString::number(levels[0])));
        QVERIFY2(levels[1] < 0.001, qPrintable(QString::number(levels[1])));
        QVERIFY2(levels[2] > 0.1, qPrintable(QString::number(levels[2])));
    }

    void theMicReachesTheVirtualMicOnly()
    {
        Rig rig;
        rig.control.setVirtualMic(true, QStringLiteral("desk_mic"));
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        QTRY_COMPARE(m_server->modulesMentioning(QStringLiteral("source=desk_mic")), 1);
        // No sound plays: all there is is the microphone.
        const QList<double> levels = recordWhilePlaying(
            rig, {PulseControl::virtualMicName(), "speakers.monitor", "headset.monitor"}, 0);
        QVERIFY2(levels[0] > 0.05, qPrintable(QString::number(levels[0])));
        QVERIFY2(levels[1] < 0.001, qPrintable(QString::number(levels[1])));
        QVERIFY2(levels[2] < 0.001, qPrintable(QString::number(levels[2])));
        // The capture device carries the name call programs list.
        QVERIFY(m_server->pactl({"list", "sources"})
                    .contains(QStringLiteral("Description: Vornelle 麦克风")));
    }

    // The owner names the devices in the reader's language; the stable names
    // stay, and quotes in a name cannot add to the modules' arguments.
    void theDevicesCarryTheNamesTheyAreGiven()
    {
        Rig rig;
        QVERIFY(rig.waitConnected());
        rig.control.setDeviceDescriptions(QStringLiteral("Vornelle Effects"),
                                          QStringLiteral("Vornelle's \"Microphone\" x=1"));
        rig.control.setVirtualMic(true, QString());
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        const QString sources = m_server->pactl({"list", "sources"});
        QVERIFY2(sources.contains(QStringLiteral("Name: ") + PulseControl::virtualMicName()),
                 qPrintable(sources));
        QVERIFY2(sources.contains(QStringLiteral("Description: Vornelles Microphone x=1")),
                 qPrintable(sources));
        const QString sinks = m_server->pactl({"list", "sinks"});
        QVERIFY2(sinks.contains(QStringLiteral("Name: ") + PulseControl::boardSinkName()),
                 qPrintable(sinks));
        QVERIFY2(sinks.contains(QStringLiteral("Description: Vornelle Effects")), qPrintable(sinks));
    }

    // The call side's stream is fed a period at a time and read in the
    // server's own rhythm: with too little lead between the two, a steady
    // tone in the call breaks many times a second while the user's output
    // plays it whole.
    void aSteadyToneReachesTheCallWhole()
    {
        Rig rig;
        rig.control.setVirtualMic(true, QString());
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        Recorder call(PulseControl::virtualMicName());
        Recorder speakers(QStringLiteral("speakers.monitor"));
        for (Recorder *recorder : {&call, &speakers})
            QVERIFY(recorder->start() && recorder->waitForData());
        rig.output.start(tone(3, rig.output.rate()));
        QTest::qWait(3400);
        const int inCall = Recorder::breaksInTone(call.stop(), 440);
        const int onOutput = Recorder::breaksInTone(speakers.stop(), 440);
        // A busy machine may cost the output a period now and then, and the
        // call with it; the call side adds no breaks of its own.
        QVERIFY2(inCall <= onOutput + 3,
                 qPrintable(QStringLiteral("%1 breaks in the call, %2 on the output")
                                .arg(inCall)
                                .arg(onOutput)));
    }

    void callVolumeScalesTheCallSide_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("full") << 100;
        QTest::newRow("half the slider") << 50;
        QTest::newRow("silent") << 0;
    }
    void callVolumeScalesTheCallSide()
    {
        QFETCH(int, percent);
        Rig rig;
        rig.tap.setVolumePercent(percent);
        rig.control.setVirtualMic(true, QString());
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        const QList<double> levels =
            recordWhilePlaying(rig, {PulseControl::virtualMicName(), "speakers.monitor"});
        const double expected = toneAmplitude / std::sqrt(2.0) * CallTap::gainForPercent(percent);
        QVERIFY2(std::abs(levels[0] - expected) <= 0.25 * expected + 0.001,
                 qPrintable(QStringLiteral("%1 for %2").arg(levels[0]).arg(expected)));
        // The user's own output is not touched by it.
        QVERIFY2(std::abs(levels[1] - toneAmplitude / std::sqrt(2.0)) < 0.05,
                 qPrintable(QString::number(levels[1])));
    }

    void unpluggingTheChosenOutputFallsBackAndReturns()
    {
        Rig rig;
        rig.control.setPreferredSink(QStringLiteral("headset"));
        QVERIFY(rig.waitOutputOn("headset"));
        QSignalSpy fellBack(&rig.control, &PulseControl::outputFellBack);
        // Listening on the default before the unplug: an idle null sink
        // would otherwise take its time to wake for the stream moved to it.
        Recorder speakers(QStringLiteral("speakers.monitor"));
        QVERIFY(speakers.start() && speakers.waitForData());
        QVERIFY(m_server->unloadModuleMentioning(QStringLiteral("sink_name=headset")));
        QTRY_COMPARE_WITH_TIMEOUT(fellBack.count(), 1, 1000);
        QCOMPARE(fellBack.first().at(0).value<PulseControl::Fallback>(),
                 PulseControl::Fallback::Disconnected);
        QVERIFY(rig.waitOutputOn("speakers"));
        // Still playing, now on the default.
        QVERIFY(!rig.output.isLost());
        rig.output.start(tone(0.6, rig.output.rate()));
        QTest::qWait(1000);
        const double level = steadyRms(speakers.stop());
        QVERIFY2(level > 0.1, qPrintable(QString::number(level)));

        QVERIFY(!loadHeadset().isEmpty());
        QVERIFY(rig.waitOutputOn("headset"));
        QCOMPARE(fellBack.count(), 1);
    }

    // The board reads its settings before it starts the connection (that
    // waits for its first frame): a virtual microphone switched on in an
    // earlier run is made once connected.
    void aWishMadeBeforeStartIsCarriedOut()
    {
        CallTap tap;
        AudioOutput output;
        output.setCallTap(&tap);
        {
            PulseControl control(&tap, output.rate());
            control.setVirtualMic(true, QStringLiteral("desk_mic"));
            control.start();
            QVERIFY(QTest::qWaitFor(
                [&] { return control.micState() == PulseControl::MicState::On; }, 5000));
            QCOMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 3);
        }
        output.setCallTap(nullptr);
    }

    void switchingOffAndExitingLeaveNoDeviceOfOurs()
    {
        auto rig = std::make_unique<Rig>();
        rig->control.setVirtualMic(true, QStringLiteral("desk_mic"));
        QVERIFY(rig->waitMic(PulseControl::MicState::On));
        QCOMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 3);
        rig->control.setVirtualMic(false, QStringLiteral("desk_mic"));
        QVERIFY(rig->waitMic(PulseControl::MicState::Off));
        QTRY_COMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 0);
        rig->control.setVirtualMic(true, QString());
        QVERIFY(rig->waitMic(PulseControl::MicState::On));
        QCOMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 2);
        rig.reset(); // cleanup() checks nothing is left
    }

    void aKilledBoardsDevicesAreNeverDoubled()
    {
        QProcess killed;
        killed.start(QCoreApplication::applicationFilePath(), {"--hold-virtual-mic"});
        QVERIFY(killed.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->modulesMentioning(QStringLiteral("vornelle_call_")),
                                  3, 5000);
        killed.kill(); // SIGKILL: nothing of its own clean-up runs
        QVERIFY(killed.waitForFinished());
        QCOMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 3);

        Rig rig;
        rig.control.setVirtualMic(true, QStringLiteral("desk_mic"));
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        QTest::qWait(200);
        QCOMPARE(m_server->modulesMentioning(QStringLiteral("vornelle_call_")), 3);
        QCOMPARE(m_server->pactl({"list", "short", "sinks"}).count(PulseControl::boardSinkName()),
                 1);
        // And they work: the sound reaches the microphone made anew.
        QVERIFY(recordWhilePlaying(rig, {PulseControl::virtualMicName()}).first() > 0.1);
    }

    void noServerDisablesTheVirtualMic()
    {
        const QByteArray real = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/vornelle/native");
        CallTap tap;
        PulseControl control(&tap);
        QSignalSpy connection(&control, &PulseControl::connectedChanged);
        control.start();
        QTRY_VERIFY(connection.count() > 0);
        qputenv("PULSE_SERVER", real);
        QVERIFY(!control.isConnected());
        QVERIFY(!control.serverProblem().isEmpty());
        control.setVirtualMic(true, QString());
        QCOMPARE(control.micState(), PulseControl::MicState::Unavailable);
        QVERIFY(control.sinks().isEmpty());
    }

    // A server that holds no device at all (the only output unplugged, a
    // fresh virtual machine): the output starts silent and says why, instead
    // of handing SDL a server it would crash on; sounds still run their course.
    void aServerWithoutDevicesGetsASilentOutput()
    {
        const QByteArray real = qgetenv("PULSE_SERVER");
        PulseServer bare{QStringList{}};
        QVERIFY2(bare.isRunning(), "pulseaudio did not start");
        QVERIFY(bare.pactl({"list", "short", "sinks"}).trimmed().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no playback device"));
        {
            AudioOutput output;
            qputenv("PULSE_SERVER", real);
            QVERIFY(output.isOpen());
            QCOMPARE(output.driverName(), QStringLiteral("dummy"));
            QVERIFY2(output.fallbackReason().contains(QLatin1String("no playback device")),
                     qPrintable(output.fallbackReason()));
            QSignalSpy ended(&output, &AudioOutput::voiceFinished);
            output.start(tone(0.1, output.rate()));
            QVERIFY(ended.wait(5000));
        }
        qputenv("PULSE_SERVER", real);
    }

    // Last: the server it restarts loses what the tests loaded by hand.
    void aRestartedServerIsFoundAgain()
    {
        Rig rig;
        rig.control.setVirtualMic(true, QString());
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lost the audio server"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reconnected"));
        m_server->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.control.isConnected(), 3000);
        QVERIFY(rig.control.sinks().isEmpty());
        QVERIFY(m_server->start());
        QVERIFY(rig.waitConnected());
        QVERIFY(rig.waitMic(PulseControl::MicState::On));
        QVERIFY(rig.waitOutputOn("speakers"));
        // The output plays again, on the new server, and into the call.
        const QList<double> levels =
            recordWhilePlaying(rig, {"speakers.monitor", PulseControl::virtualMicName()});
        QVERIFY2(levels[0] > 0.1, qPrintable(QString::number(levels[0])));
        QVERIFY2(levels[1] > 0.1, qPrintable(QString::number(levels[1])));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--hold-virtual-mic") == 0) {
        // A board with the virtual microphone on, waiting to be killed.
        QCoreApplication app(argc, argv);
        CallTap tap;
        PulseControl control(&tap);
        control.start();
        control.setVirtualMic(true, QStringLiteral("desk_mic"));
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    TestPulseControl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pulsecontrol.moc"
