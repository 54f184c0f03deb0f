// Without its decoding module the board still runs: every sound fails to
// play with the reason on the console, and nothing crashes.
#include "audio/audiooutput.h"
#include "board/boardplayer.h"
#include "audio/decoder.h"
#include "audio/decodermodule.h"
#include "audio/soundsource.h"
#include "playbackfixture.h"
#include "soundfixtures.h"

#include <QTemporaryDir>
#include <QTest>

using playback::Library;

namespace {
const QString loadFailure = QStringLiteral("音频解码模块无法加载: ");
}

class TestDecoderModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid() && m_noModule.isValid());
        // Set before anything looks for the module: the search is made once.
        qputenv("VORNELLE_PLUGIN_DIR", QFile::encodeName(m_noModule.path()));
        qputenv("SDL_AUDIODRIVER", "dummy");
        m_sound = m_files.make(QStringLiteral("tone.wav"),
                               sounds::twoTone(0.2) + QStringList{"-c:a", "pcm_s16le"});
        QVERIFY(!m_sound.isEmpty());
    }

    void openSaysWhyTheModuleIsMissing()
    {
        decodermodule::preload();
        QString error;
        QVERIFY(!Decoder::open(m_sound, 48000, &error));
        QVERIFY2(error.startsWith(loadFailure + m_noModule.path() + QLatin1Char('/')),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("No such file")), qPrintable(error));

        // Asked again, the answer is the same: the search is not repeated.
        QString again;
        QVERIFY(!Decoder::open(m_sound, 48000, &again));
        QCOMPARE(again, error);
        QCOMPARE(Decoder::errorText(-1), error);
    }

    void everyPlayFailsWithTheReason()
    {
        AudioOutput output;
        Library library({{"A", "甲", "A", m_sound}, {"B", "乙", "B", "builtin.ogg"}});
        BoardPlayer player(library.store(), m_noModule.path(), output);
        QString reason;
        QVERIFY(!Decoder::open(m_sound, 48000, &reason));

        for (const char *id : {"A", "B", "A"}) {
            fixture::ConsoleCapture console;
            player.playMusic(QString::fromLatin1(id));
            QTRY_COMPARE(console.lines.size(), 3);
            QCOMPARE(console.lines.at(2), QStringLiteral("play() 错误: ") + reason);
            QCOMPARE(library.playing(player), QStringList());
            QVERIFY(!player.player());
        }

        // Warming the cache finds nothing it can decode, and says nothing.
        fixture::ConsoleCapture console;
        player.warmCache();
        QTRY_VERIFY(output.sounds().isWarmIdle());
        QCOMPARE(output.sounds().cache().count(), 0);
        QCOMPARE(console.lines, QStringList());
    }

private:
    sounds::Folder m_files;
    QTemporaryDir m_noModule;
    QString m_sound;
};

QTEST_GUILESS_MAIN(TestDecoderModule)
#include "tst_missingmodule.moc"
