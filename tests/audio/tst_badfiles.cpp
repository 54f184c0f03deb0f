// Files that are not what they claim: each is refused with a reason, soon,
// without the memory its header asks for, and without waiting on anything.
#include "audio/audiooutput.h"
#include "audio/audioplayer.h"
#include "audio/soundsource.h"
#include "soundfixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whatever the process writes to its stderr while it lives, kept in a file.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (m_file.open())
            ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray take()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Messages of one logging category, from any thread.
QMutex s_loggedMutex;
QStringList s_logged;
QtMessageHandler s_previousHandler = nullptr;
void collectFfmpegMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArray(context.category) == "vornelle.ffmpeg") {
        const QMutexLocker lock(&s_loggedMutex);
        s_logged.append(text);
        return;
    }
    s_previousHandler(type, context, text);
}

// The process's peak resident memory so far, in MB.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void refusedWithAReason_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");

        const QString pipe = m_files.path(QStringLiteral("pipe.wav"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QTest::newRow("named pipe, nobody writing") << pipe << "Not a regular file";
        QTest::newRow("endless device") << "/dev/zero" << "Not a regular file";

        const QString rateOut = QStringLiteral("Sample rate out of range (1000–384000 Hz)");
        QTest::newRow("604 MHz header")
            << m_files.write("fast.wav", sounds::forgedWav(604023876, 1, 32)) << rateOut;
        QTest::newRow("1 Hz, 16 KB")
            << m_files.write("slow.wav", sounds::forgedWav(1, 1, 8192)) << rateOut;
        QTest::newRow("40 channels")
            << m_files.write("many.wav", sounds::forgedWav(48000, 40, 64))
            << "Too many channels (at most 32)";

        // A LIST chunk that claims 1.7 GB in a file of a few hundred bytes.
        QByteArray list("LIST");
        const quint32 claimed = 1700u << 20;
        list += QByteArray::fromRawData(reinterpret_cast<const char *>(&claimed), 4);
        list += "INFOISFT";
        list += QByteArray::fromRawData(reinterpret_cast<const char *>(&claimed), 4);
        QTest::newRow("LIST chunk larger than the file")
            << m_files.write("list.wav", sounds::forgedWav(48000, 1, 64, list))
            << "Damaged header: a chunk is larger than the file";

        // One real MP3 frame, then a gigabyte of nothing (sparse: no disk used).
        const QString frame = m_files.make(QStringLiteral("frame.mp3"),
                                           {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=0.02",
                                            "-c:a", "libmp3lame", "-write_xing", "0"});
        QFile head(frame);
        QVERIFY(head.open(QIODevice::ReadOnly));
        QTest::newRow("MP3 frame, then a 1 GB hole")
            << m_files.sparse("hole.mp3", head.readAll(), qint64(1) << 30)
            << "No audio found in the first 16 MB";
    }

    // Straight through the source, as the opening thread calls it.
    void refusedWithAReason()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        const double before = peakRssMb();
        SoundSource source(48000);
        QString reported;
        QElapsedTimer took;
        took.start();
        QVERIFY(!source.prepare(path, &reported));
        qInfo("refused after %lld ms, peak memory +%.0f MB", took.elapsed(), peakRssMb() - before);
        QCOMPARE(reported, error);
        // Nothing was sized from what the header claims. (AddressSanitizer
        // keeps freed memory aside, so its resident size says nothing here.)
#ifndef __SANITIZE_ADDRESS__
        QVERIFY2(peakRssMb() - before < 100, qPrintable(QString::number(peakRssMb() - before)));
#else
        Q_UNUSED(before);
#endif

        // Warmed first, it is refused all the same: warm-up keeps nothing of
        // a file that does not decode to its end, or a press would play what
        // came before the damage as if it were the whole sound.
        QTemporaryDir kept;
        SoundSource warmed(48000);
        warmed.keepOnDisk(kept.path());
        warmed.warm({path});
        QTRY_VERIFY_WITH_TIMEOUT(warmed.isWarmIdle(), 60000);
        QString afterWarmUp;
        QVERIFY(!warmed.prepare(path, &afterWarmUp));
        QCOMPARE(afterWarmUp, error);
    }

    // Through a player on the output: the caller's thread returns at once,
    // keeps running its event loop, and hears of the failure from it.
    void playerReportsTheFailureLater()
    {
        AudioOutput output;
        const QString pipe = m_files.path(QStringLiteral("pipe.wav"));
        for (const QString &path : {pipe, m_files.path(QStringLiteral("hole.mp3"))}) {
            AudioPlayer player(output, path);
            QSignalSpy failed(&player, &AudioPlayer::failed);
            QSignalSpy ready(&player, &AudioPlayer::ready);
            QVERIFY(!player.isReady());
            QVERIFY(failed.wait(10000));
            QCOMPARE(ready.count(), 0);
            QVERIFY(!player.play());
        }
    }

    // FFmpeg's own lines about a damaged file ("[wav @ 0x…] …") never reach
    // stderr; they go to the vornelle.ffmpeg category at debug level, for
    // whoever turns it on.
    void ffmpegSpeaksOnlyWhenAsked()
    {
        const QString bad = m_files.write("negative.wav", sounds::forgedWav(quint32(-16), 1, 64));
        const auto refuse = [&bad] {
            SoundSource source(48000);
            QString error;
            return !source.prepare(bad, &error) && !error.isEmpty();
        };
        {
            StderrCapture stderrText;
            QVERIFY(refuse());
            QCOMPARE(stderrText.take(), QByteArray());
        }

        QLoggingCategory::setFilterRules(QStringLiteral("vornelle.ffmpeg.debug=true"));
        s_previousHandler = qInstallMessageHandler(collectFfmpegMessages);
        StderrCapture stderrText;
        const bool refused = refuse();
        qInstallMessageHandler(s_previousHandler);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(refused);
        QCOMPARE(stderrText.take(), QByteArray());
        const QMutexLocker lock(&s_loggedMutex);
        QVERIFY2(!s_logged.isEmpty(), "FFmpeg said nothing about a negative sample rate");
        QVERIFY2(s_logged.join(u'\n').contains(QLatin1String("sample rate")),
                 qPrintable(s_logged.join(u'\n')));
    }

    // The smallest sounds still play every sample they have.
    void tinySoundsPlayWhole_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frames");
        for (int rate : {48000, 44100, 8000}) {
            for (int frames : {1, 5, 20, 21, 100})
                QTest::addRow("%d frames at %d Hz", frames, rate) << rate << frames;
        }
    }
    void tinySoundsPlayWhole()
    {
        QFETCH(int, rate);
        QFETCH(int, frames);
        const QString path = m_files.write(QStringLiteral("tiny%1-%2.wav").arg(frames).arg(rate),
                                           sounds::forgedWav(quint32(rate), 1, quint32(frames)));
        // At another rate the count scales; the resampler may round by one.
        const int expected = int(std::llround(double(frames) * 48000 / rate));
        SoundSource source(48000);
        QString error;
        std::shared_ptr<Voice> voice = source.prepare(path, &error);
        QVERIFY2(voice, qPrintable(error));
        const int room = expected + 64;
        std::vector<float> out(size_t(room) * 2);
        int got = 0;
        for (int i = 0; i < 100 && !voice->exhausted(); ++i)
            got += voice->render(out.data() + got * 2, room - got);
        QVERIFY2(std::abs(got - expected) <= 1, qPrintable(QString::number(got)));
    }

private:
    sounds::Folder m_files;
};

QTEST_GUILESS_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
