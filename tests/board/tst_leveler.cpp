// Even loudness on real files: tones 20 dB apart come out alike, a peaky
// sound is not pushed into clipping, the measurements live in the library
// file and are redone when a file changes, and off means exactly unchanged.
#include "soundfixtures.h"
#include "libraryfixture.h"
#include "board/backgroundqueue.h"
#include "audio/audiooutput.h"
#include "audio/audioplayer.h"
#include "board/boardplayer.h"
#include "board/leveler.h"
#include "library/database.h"
#include "library/store.h"
#include "loudness/loudness.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// A 997 Hz tone, `amplitude` of full scale, as 32-bit float samples.
QStringList tone(double amplitude, double seconds)
{
    // The sine source puts out one eighth of full scale, so the volume factor is eight times the
    // amplitude asked for: 0.05 becomes volume 0.4, and 0.4 / 8 gives peaks of 0.05. Float samples
    // keep that level free of 16-bit rounding.
    return {QStringLiteral("-filter_complex"),
            QStringLiteral("sine=f=997:r=48000:d=%1,volume=%2[a]").arg(seconds).arg(amplitude * 8),
            QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-c:a"),
            QStringLiteral("pcm_f32le")};
}

// Takes its samples by value, so the caller's copy stays as decoded. Nothing is clamped: a gain
// that is too high shows up as samples beyond 1.0 instead of being hidden.
std::vector<float> scaled(std::vector<float> samples, float gain)
{
    for (float &s : samples)
        s *= gain;
    return samples;
}

// Gain factor to decibels: 0.5 gives about -6, 10 gives 20. A gain of 0 gives minus infinity,
// which fails any lower bound it is checked against.
double dB(float gain)
{
    return 20.0 * std::log10(double(gain));
}

} // namespace

class TestLeveler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tonesTwentyDecibelsApartComeOutAlike();
    void peakySoundIsNotPushedIntoClipping();
    void shortSoundIsMeasuredOverItsLength();
    void offLeavesEverySoundAtExactlyOne();
    void measurementsSurviveRestartAndFollowTheFile();
    void playerPlaysEachSoundAtItsGain();

private:
    // The two tones are shared by the tests and only read there; the test that replaces its sound
    // makes a file of its own.
    sounds::Folder m_files;
    QString m_loud, m_quiet;
};

void TestLeveler::initTestCase()
{
    console::setSink([](const QString &) {});
    // Amplitudes 0.5 and 0.05 differ by a factor of ten, which is the 20 dB the tests count on.
    m_loud = m_files.make(QStringLiteral("loud.wav"), tone(0.5, 3));
    m_quiet = m_files.make(QStringLiteral("quiet.wav"), tone(0.05, 3));
    QVERIFY(!m_loud.isEmpty() && !m_quiet.isEmpty());
}

void TestLeveler::tonesTwentyDecibelsApartComeOutAlike()
{
    const auto loud = loudness::measureFile(m_loud);
    const auto quiet = loudness::measureFile(m_quiet);
    QVERIFY(loud && quiet);
    // Checks the premise first: if the raw files were not 20 dB apart, ending up alike would prove
    // little.
    QVERIFY2(std::abs(loud->loudnessLufs - quiet->loudnessLufs - 20.0) < 0.5,
             qPrintable(QStringLiteral("%1 vs %2").arg(loud->loudnessLufs).arg(quiet->loudnessLufs)));

    // What the listener gets: the decoded samples at each sound's gain.
    const auto loudOut = loudness::measureSamples(
        scaled(sounds::decodeFile(m_loud), loudness::gainFor(*loud)), 48000);
    const auto quietOut = loudness::measureSamples(
        scaled(sounds::decodeFile(m_quiet), loudness::gainFor(*quiet)), 48000);
    QVERIFY(loudOut && quietOut);
    QVERIFY2(std::abs(loudOut->loudnessLufs - quietOut->loudnessLufs) < 1.0,
             qPrintable(QStringLiteral("%1 vs %2").arg(loudOut->loudnessLufs).arg(quietOut->loudnessLufs)));
    // Being alike is not enough, as both could sit at the same wrong level, so one of them is also
    // held to the target.
    QVERIFY(std::abs(loudOut->loudnessLufs - loudness::targetLufs) < 1.0);
}

void TestLeveler::peakySoundIsNotPushedIntoClipping()
{
    // A quiet tone with clicks near full scale: its loudness asks for about
    // +15 dB, its peaks allow none.
    const QString peaky = m_files.make(
        QStringLiteral("peaky.wav"),
        {QStringLiteral("-filter_complex"),
         QStringLiteral("aevalsrc=exprs=0.02*sin(2*PI*997*t)+if(lt(mod(t\\,0.5)\\,0.0005)\\,0.95\\,0)"
                        ":s=48000:d=3[a]"),
         QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-c:a"),
         QStringLiteral("pcm_f32le")});
    // Each click lasts 0.0005 s, 24 samples at 48 kHz, and one comes every half second, six in the
    // 3 s file. That is enough to raise the peak while hardly moving the loudness.
    QVERIFY(!peaky.isEmpty());
    const auto measured = loudness::measureFile(peaky);
    QVERIFY(measured);
    QVERIFY2(measured->truePeakDbtp > -1.0, qPrintable(QString::number(measured->truePeakDbtp)));
    const float gain = loudness::gainFor(*measured);
    // The right side is the gain that loudness alone would ask for, less 3 dB. With about +15 dB
    // wanted, the gain has to stay below about +12, which shows that the peak limit decided it.
    QVERIFY2(dB(gain) < loudness::targetLufs - measured->loudnessLufs - 3.0,
             qPrintable(QString::number(dB(gain))));

    const std::vector<float> out = scaled(sounds::decodeFile(peaky), gain);
    const auto heard = loudness::measureSamples(out, 48000);
    QVERIFY(heard);
    // The 0.05 dB leaves room for rounding in the gain and in the second measurement.
    QVERIFY2(heard->truePeakDbtp <= loudness::peakCeilingDbtp + 0.05,
             qPrintable(QString::number(heard->truePeakDbtp)));
    QVERIFY(sounds::peak(out) < 1.0f);
}

void TestLeveler::shortSoundIsMeasuredOverItsLength()
{
    // Shorter than one 400 ms block: no integrated loudness, but a gain all
    // the same, and the same as a long tone of that level gets.
    const QString shortTone = m_files.make(QStringLiteral("short.wav"), tone(0.05, 0.2));
    const auto measured = loudness::measureFile(shortTone);
    const auto longer = loudness::measureFile(m_quiet);
    QVERIFY(measured && longer);
    QVERIFY(std::isfinite(measured->loudnessLufs));
    QVERIFY2(std::abs(measured->loudnessLufs - longer->loudnessLufs) < 1.0,
             qPrintable(QString::number(measured->loudnessLufs)));

    // Silence has no level to raise. It must still yield a measurement, and its gain must be 1 and
    // not a huge boost.
    const std::vector<float> silence(48000 * 2, 0.0f);
    const auto silent = loudness::measureSamples(silence, 48000);
    QVERIFY(silent);
    QCOMPARE(loudness::gainFor(*silent), 1.0f);
}

void TestLeveler::offLeavesEverySoundAtExactlyOne()
{
    fixture::Library library(
        QStringLiteral("insert into tb_music values (1,'L',1,'loud','','%1','#FFFF00','#000000',1,1);")
            .arg(m_loud));
    BackgroundQueue queue(BackgroundQueue::Priority::Idle);
    // The source column already holds the full path, so the resolver hands it back as it is. Being
    // declared last, the leveler is destroyed before the queue, store and database it was given.
    Leveler leveler(library.store(), library.db(), queue, [](const QString &src) { return src; });
    // Not measured yet: unchanged.
    QCOMPARE(leveler.gainFor(m_loud), 1.0f);
    // The spy is connected before the work starts, so it cannot miss the signal; wait() then runs
    // the event loop for up to 20 s.
    QSignalSpy measured(&leveler, &Leveler::measured);
    leveler.measureAll();
    QVERIFY(measured.wait(20000));
    QVERIFY(leveler.gainFor(m_loud) < 0.5f);

    leveler.setEnabled(false);
    // Exactly 1: the mixer then passes the samples through bit for bit.
    QCOMPARE(leveler.gainFor(m_loud), 1.0f);
    leveler.setEnabled(true);
    // No second measureAll() here: the measurement is kept while levelling is off.
    QVERIFY(leveler.gainFor(m_loud) < 0.5f);
}

void TestLeveler::measurementsSurviveRestartAndFollowTheFile()
{
    const QString sound = m_files.make(QStringLiteral("changing.wav"), tone(0.5, 2));
    fixture::Library library(
        QStringLiteral("insert into tb_music values (1,'C',1,'c','','%1','#FFFF00','#000000',1,1);")
            .arg(sound));
    // One run of the board: a connection of its own to the library file.
    const auto measureOnce = [&](bool *fromTable) {
        // Every call builds its own database, store, queue and leveler, so only the library file
        // carries anything from one run to the next.
        Database db(library.path());
        Store store(db);
        BackgroundQueue queue(BackgroundQueue::Priority::Idle);
        Leveler leveler(store, db, queue, [](const QString &src) { return src; });
        QSignalSpy measured(&leveler, &Leveler::measured);
        leveler.measureAll();
        // A timeout returns 0 and leaves fromTable alone. Each caller's check on the gain then
        // fails, since 0 is neither positive, nor equal to the first gain, nor 15 dB above it.
        if (!measured.wait(20000))
            return 0.0f;
        *fromTable = measured.at(0).at(2).toBool();
        return measured.at(0).at(1).toFloat();
    };

    // Starts as true so that the check for false passes only if the run really reported a fresh
    // measurement.
    bool fromTable = true;
    const float first = measureOnce(&fromTable);
    QVERIFY(first > 0.0f);
    QVERIFY(!fromTable);
    QCOMPARE(library.scalar(QStringLiteral("select count(*) from tb_loudness")).toLongLong(), 1);
    // The library's own table keeps its columns.
    QCOMPARE(library.scalar(QStringLiteral("select count(*) from pragma_table_info('tb_music')")).toLongLong(), 10);

    // Another start: read back, not measured again.
    QCOMPARE(measureOnce(&fromTable), first);
    QVERIFY(fromTable);

    // The file is replaced by a quieter one: measured again.
    QVERIFY(QFile::remove(sound));
    // QFile::copy() does not overwrite, so the old file has to be gone first.
    QVERIFY(QFile::copy(m_quiet, sound));
    QFile touched(sound);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The time is set a minute ahead because the copy could otherwise carry nearly the same time
    // as the first file. setFileTime() needs the file open.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                QFileDevice::FileModificationTime));
    touched.close();
    const float after = measureOnce(&fromTable);
    QVERIFY(!fromTable);
    // The new tone is 20 dB quieter, so its gain should rise by about that much; 15 leaves room
    // for the peak limit to hold some of it back.
    QVERIFY2(dB(after) - dB(first) > 15.0, qPrintable(QStringLiteral("%1 → %2").arg(first).arg(after)));
    // Still one row: the new measurement takes the place of the old one.
    QCOMPARE(library.scalar(QStringLiteral("select count(*) from tb_loudness")).toLongLong(), 1);
}

void TestLeveler::playerPlaysEachSoundAtItsGain()
{
    // Set before the AudioOutput is created, so the test needs no sound device.
    qputenv("SDL_AUDIODRIVER", "dummy");
    fixture::Library library(
        QStringLiteral("insert into tb_music values (1,'L',1,'loud','','%1','#FFFF00','#000000',1,1);")
            .arg(m_loud));
    BackgroundQueue queue(BackgroundQueue::Priority::Idle);
    Leveler leveler(library.store(), library.db(), queue, [](const QString &src) { return src; });
    AudioOutput output;
    QStringList asked;
    // The callback holds references to the leveler and the list, so both are declared before the
    // player and outlive it. Recording each path shows which file the gain was asked for.
    BoardPlayer player(library.store(), m_files.path(QStringLiteral("resources")), output,
                    [&](const QString &path) {
                        asked.append(path);
                        return leveler.gainFor(path);
                    });
    QSignalSpy measured(&leveler, &Leveler::measured);
    leveler.measureAll();
    QVERIFY(measured.wait(20000));
    const float levelled = leveler.gainFor(m_loud);
    QVERIFY(levelled < 0.5f);

    player.playMusic(QStringLiteral("L"));
    QVERIFY(player.pendingPlayer());
    // Checked straight after playMusic(), with no event loop run in between: the gain is already
    // set on the player still pending.
    QCOMPARE(player.pendingPlayer()->gain(), levelled);
    leveler.setEnabled(false);
    player.playMusic(QStringLiteral("L"));
    // The second play asks for the gain again, so switching levelling off takes effect from the
    // next play.
    QCOMPARE(player.pendingPlayer()->gain(), 1.0f);
    // Asked by the file the player opens.
    QCOMPARE(asked, (QStringList{m_loud, m_loud}));
    player.stop();
}

// No window is needed, but the waits above need the event loop of the core application this sets
// up.
QTEST_GUILESS_MAIN(TestLeveler)

#include "tst_leveler.moc"
