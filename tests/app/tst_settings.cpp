// The settings file: read once, each field on its own, defaults for whatever
// is missing or damaged; written as a field changes.
#include "comesback.h"
#include "app/settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using Combination = HotkeyModifiers::Combination;

namespace {

using testsupport::comesBack;

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of passing unnoticed.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Most tests here write a file and construct a Settings on it, or change one Settings and read the
// result through a second. Comparing through a new object shows what reached the disk, not what
// the first object still held in memory.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Rows share one path, and Truncate clears what the row before left there. The QFile is closed
    // on return, so the bytes are on disk before the caller constructs its Settings. An empty path
    // means the file could not be opened, which callers check first.
    QString writeFile(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("Vornelle/Vornelle.conf"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(content);
        return path;
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void readsEachFieldOnItsOwn_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("global");
        QTest::addColumn<Combination>("modifiers");
        QTest::addColumn<bool>("leveling");

        // This row sets out the defaults the others fall back to: hotkeys not global, CtrlAlt,
        // levelling on.
        QTest::newRow("empty file") << QByteArray() << false << Combination::CtrlAlt << true;
        QTest::newRow("as written")
            << QByteArray("[hotkeys]\nglobal=true\nmodifiers=AltShift\n") << true
            << Combination::AltShift << true;
        QTest::newRow("missing modifiers")
            << QByteArray("[hotkeys]\nglobal=true\n") << true << Combination::CtrlAlt << true;
        QTest::newRow("missing switch")
            << QByteArray("[hotkeys]\nmodifiers=Super\n") << false << Combination::Super << true;
        // Spaces around key and value do not count, and neither does the case of a truth value: "
        // TRUE " is true.
        QTest::newRow("hand-edited case and spaces")
            << QByteArray("[hotkeys]\nglobal = TRUE \nmodifiers = CtrlShift\n") << true
            << Combination::CtrlShift << true;
        QTest::newRow("a switch that is not a truth value")
            << QByteArray("[hotkeys]\nglobal=yes please\nmodifiers=Super\n") << false
            << Combination::Super << true;
        // The combination is stored by name. A number is not taken as the position of an enum
        // value, so 2 gives the default CtrlAlt.
        QTest::newRow("a number for the modifiers")
            << QByteArray("[hotkeys]\nglobal=true\nmodifiers=2\n") << true << Combination::CtrlAlt << true;
        QTest::newRow("an unknown combination")
            << QByteArray("[hotkeys]\nglobal=true\nmodifiers=Hyper\n") << true
            << Combination::CtrlAlt << true;
        // A comma turns the value into a list, and a list is refused whole: neither its first
        // entry "true" nor "Super" is used.
        QTest::newRow("a list where a value belongs")
            << QByteArray("[hotkeys]\nglobal=true, false\nmodifiers=Super, CtrlAlt\n") << false
            << Combination::CtrlAlt << true;
        // The length is given because the bytes start with a NUL, where a plain C string would
        // end. It must be counted again when the literal changes: 11 bytes of garbage and 11 of
        // "global=true" make 22.
        QTest::newRow("binary garbage")
            << QByteArray("\x00\xff\xfe[[[\n=\n\x01\x02global=true", 22) << false
            << Combination::CtrlAlt << true;
        // The first header lacks its closing bracket, so global does not belong to [hotkeys] and
        // stays false. The proper section after it is still read.
        QTest::newRow("a value in the wrong section")
            << QByteArray("[hotkey\nglobal=true\n[hotkeys]\nmodifiers=Super\n") << false
            << Combination::Super << true;
        QTest::newRow("levelling off")
            << QByteArray("[hotkeys]\nglobal=true\n[audio]\nleveling=false\n") << true
            << Combination::CtrlAlt << false;
        QTest::newRow("levelling not a truth value")
            << QByteArray("[audio]\nleveling=0.5\n") << false << Combination::CtrlAlt << true;
        // One mebibyte of "x" is no combination, so the default applies. The key after it must
        // still be found, hence global is true.
        QTest::newRow("huge value") << QByteArray("[hotkeys]\nmodifiers=") + QByteArray(1 << 20, 'x')
                                           + QByteArray("\nglobal=true\n")
                                    << true << Combination::CtrlAlt << true;
    }
    void readsEachFieldOnItsOwn()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, global);
        QFETCH(Combination, modifiers);
        QFETCH(bool, leveling);
        const QString path = writeFile(content);
        QVERIFY(!path.isEmpty());
        const Settings settings(path);
        QCOMPARE(settings.globalHotkeys(), global);
        QCOMPARE(settings.hotkeyModifiers(), modifiers);
        QCOMPARE(settings.leveling(), leveling);
    }

    // The volume: a whole percentage; anything else is the default, full
    // volume, and leaves the other fields as they are.
    void readsTheVolume_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("volume");
        QTest::newRow("missing") << QByteArray() << 100;
        QTest::newRow("as written") << QByteArray("35") << 35;
        QTest::newRow("silent") << QByteArray("0") << 0;
        QTest::newRow("spaces") << QByteArray(" 70 ") << 70;
        QTest::newRow("above 100") << QByteArray("250") << 100;
        // Out of range means the default, not the nearest limit: -5 gives 100, where clamping
        // would give 0. setVolume() differs, as it brings a value inside the range.
        QTest::newRow("negative") << QByteArray("-5") << 100;
        QTest::newRow("a fraction") << QByteArray("50.5") << 100;
        QTest::newRow("words") << QByteArray("loud") << 100;
        QTest::newRow("a list") << QByteArray("20, 30") << 100;
        // This number does not fit an int, so it must be refused and not wrapped round to some
        // volume that looks valid.
        QTest::newRow("huge number") << QByteArray("99999999999999999999") << 100;
    }
    void readsTheVolume()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, volume);
        QByteArray content("[hotkeys]\nglobal=true\n");
        // An empty value leaves out the whole [audio] section, so the "missing" row tests an
        // absent key and not an empty one.
        if (!value.isEmpty())
            content += "[audio]\nvolume=" + value + "\n";
        const QString path = writeFile(content);
        QVERIFY(!path.isEmpty());
        const Settings settings(path);
        QCOMPARE(settings.volume(), volume);
        // The hotkey switch is true in every row's file, against its default of false, so a bad
        // volume that reset the other fields would show here.
        QCOMPARE(settings.globalHotkeys(), true);
    }

    // The sound-routing fields: device names come from the audio server and
    // go into its requests, so anything that could not be one is no device.
    void readsTheSoundFieldsOnTheirOwn_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("virtualMic");
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<int>("callVolume");

        QTest::newRow("empty file") << QByteArray() << QString() << false << QString() << 100;
        QTest::newRow("as written")
            << QByteArray("[audio]\noutput=alsa_output.usb-Headset-00.analog-stereo\n"
                          "[call]\nvirtualMic=true\nmicrophone=alsa_input.pci-0000_00_1f.3\n"
                          "volume=40\n")
            << QString("alsa_output.usb-Headset-00.analog-stereo") << true
            << QString("alsa_input.pci-0000_00_1f.3") << 40;
        QTest::newRow("missing keys")
            << QByteArray("[call]\nvolume=0\n") << QString() << false << QString() << 0;
        // The quotes keep the space inside one value. In a module's argument string the part after
        // the space would count as a further argument, so a name with a space is no device. The
        // switch and the volume 55 beside it still hold.
        QTest::newRow("module arguments smuggled into a name")
            << QByteArray("[audio]\noutput=\"x sink_name=evil\"\n[call]\nvirtualMic=true\n"
                          "microphone=\"mic latency_msec=1\"\nvolume=55\n")
            << QString() << true << QString() << 55;
        // Only words count as truth values here: virtualMic=1 stays false. The volume 101 is one
        // past the limit and gives the default 100.
        QTest::newRow("volume out of range, switch as a number")
            << QByteArray("[call]\nvolume=101\nvirtualMic=1\n") << QString() << false
            << QString() << 100;
        QTest::newRow("volume not a number")
            << QByteArray("[call]\nvolume=loud\n") << QString() << false << QString() << 100;
        QTest::newRow("a list where a name belongs")
            << QByteArray("[audio]\noutput=a, b\n[call]\nvolume=-5\n") << QString() << false
            << QString() << 100;
        // The count again covers a leading NUL: 19 bytes up to the end of the volume line and 18
        // from [audio] on make 37.
        QTest::newRow("binary garbage")
            << QByteArray("\x00\xff[call]\nvolume=\x01\x02\n[audio]\noutput=\xfe\xfd\n", 37)
            << QString() << false << QString() << 100;
    }
    void readsTheSoundFieldsOnTheirOwn()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, output);
        QFETCH(bool, virtualMic);
        QFETCH(QString, microphone);
        QFETCH(int, callVolume);
        const QString path = writeFile(content);
        QVERIFY(!path.isEmpty());
        const Settings settings(path);
        QCOMPARE(settings.outputDevice(), output);
        QCOMPARE(settings.virtualMic(), virtualMic);
        QCOMPARE(settings.microphone(), microphone);
        QCOMPARE(settings.callVolume(), callVolume);
    }

    // A settings path that cannot be a file (a folder) gives defaults too.
    void unreadablePathGivesDefaults()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder.conf"));
        QVERIFY(QDir().mkpath(folder));
        Settings settings(folder);
        QCOMPARE(settings.globalHotkeys(), false);
        settings.setGlobalHotkeys(true); // cannot be stored; must not crash
        // The getter has to give the new value whatever became of the write.
        QCOMPARE(settings.globalHotkeys(), true);
    }

    // A change is announced once and is there on the next start.
    void changesAreKept()
    {
        // The folder "new" does not exist yet, so the values can only be read back below if
        // Settings creates it.
        const QString path = m_dir.filePath(QStringLiteral("new/Vornelle.conf"));
        {
            // The inner scope destroys this object before the second one reads the file, so
            // anything written as late as the destructor counts as well.
            Settings settings(path);
            QSignalSpy global(&settings, &Settings::globalHotkeysChanged);
            QSignalSpy modifiers(&settings, &Settings::hotkeyModifiersChanged);
            settings.setGlobalHotkeys(true);
            settings.setGlobalHotkeys(true);
            settings.setHotkeyModifiers(Combination::Super);
            QSignalSpy volume(&settings, &Settings::volumeChanged);
            // 140 becomes 100, which is already the volume, so nothing is announced. The first 40
            // is a change and the second is not, which makes the one signal counted below.
            settings.setVolume(140); // brought inside: full, as it was
            settings.setVolume(40);
            settings.setVolume(40);
            QSignalSpy leveling(&settings, &Settings::levelingChanged);
            settings.setLeveling(false);
            QSignalSpy pressAgain(&settings, &Settings::pressAgainStopsChanged);
            settings.setPressAgainStops(true);
            settings.setPressAgainStops(true);
            QCOMPARE(pressAgain.count(), 1);
            QCOMPARE(global.count(), 1);
            QCOMPARE(modifiers.count(), 1);
            QSignalSpy callVolume(&settings, &Settings::callVolumeChanged);
            settings.setOutputDevice(QStringLiteral("usb_headset"));
            settings.setVirtualMic(true);
            settings.setMicrophone(QStringLiteral("desk_mic"));
            settings.setCallVolume(30);
            settings.setCallVolume(30);
            QCOMPARE(volume.count(), 1);
            QCOMPARE(callVolume.count(), 1);
            QCOMPARE(leveling.count(), 1);
        }
        const Settings again(path);
        QCOMPARE(again.globalHotkeys(), true);
        QCOMPARE(again.hotkeyModifiers(), Combination::Super);
        QCOMPARE(again.volume(), 40);
        QCOMPARE(again.outputDevice(), QStringLiteral("usb_headset"));
        QCOMPARE(again.virtualMic(), true);
        QCOMPARE(again.microphone(), QStringLiteral("desk_mic"));
        QCOMPARE(again.callVolume(), 30);
        QCOMPARE(again.leveling(), false);
        QCOMPARE(again.pressAgainStops(), true);
    }

    // Something other than a file under the settings' name (put there by
    // another program, before the start or since) is moved aside: the
    // defaults are used, nothing waits on a pipe, and a change is written to
    // a file of its own, never through a link.
    void somethingElseUnderTheNameIsSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sinceTheStart");
        // Each kind gets two rows: in one it is there before Settings is constructed, in the other
        // it takes the name after the file was read and before the first write.
        for (const char *kind : {"link to a file elsewhere", "named pipe", "folder", "link to a device"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind) << false;
            QTest::newRow(qPrintable(QLatin1String(kind) + QLatin1String(", since the start")))
                << QString::fromLatin1(kind) << true;
        }
    }

    void somethingElseUnderTheNameIsSetAside()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sinceTheStart);
        QTemporaryDir outside;
        const QString elsewhere = outside.filePath(QStringLiteral("other.conf"));
        // These values differ from the defaults (false, 100) and from the 55 written later, so
        // reading or writing through the link would show in one of the checks below.
        const QByteArray otherBytes("[hotkeys]\nglobal=true\n[audio]\nvolume=7\n");
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(otherBytes);
        other.close();

        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("Vornelle.conf"));
        const QByteArray name = QFile::encodeName(path);
        // Puts the chosen kind under the settings' name and tells whether that worked. The name
        // must be free, as symlink() and mkfifo() fail on an existing one.
        const auto plant = [&] {
            if (kind.startsWith(QLatin1String("link to a file")))
                return ::symlink(QFile::encodeName(elsewhere).constData(), name.constData()) == 0;
            if (kind == QLatin1String("named pipe"))
                return ::mkfifo(name.constData(), 0600) == 0;
            if (kind == QLatin1String("folder"))
                return QDir().mkpath(path);
            // On Linux, character device 1, 3 is the null device. The node is made in the test's
            // own folder, so the system's /dev/null is not involved. mknod() needs a privilege
            // that ordinary users lack, which is why a failure for this kind skips the row.
            const QByteArray node = QFile::encodeName(outside.filePath(QStringLiteral("null")));
            return ::mknod(node.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                   ::symlink(node.constData(), name.constData()) == 0;
        };
        if (!sinceTheStart && !plant()) {
            if (kind == QLatin1String("link to a device"))
                QSKIP("cannot make a device node here");
            QFAIL("could not plant it");
        }

        // Both flags are set inside the lambda and checked after it. defaults starts as false, so
        // it can only pass if the fields were really read.
        bool planted = true;
        bool defaults = false;
        // Opening a named pipe for reading blocks until a writer appears, and here none ever does.
        // A Settings that opened it would hang, so all its work runs inside comesBack(), and a
        // false result fails the test with this message.
        QVERIFY2(comesBack([&] {
                     Settings settings(path);
                     defaults = !settings.globalHotkeys() && settings.volume() == 100;
                     if (sinceTheStart) {
                         // Frees the name for plant(). The result is ignored, since there may be
                         // no file yet: nothing was changed so far.
                         QFile::remove(path);
                         planted = plant();
                     }
                     settings.setVolume(55);
                 }),
                 "held up by what is under the name");
        // QSKIP returns from the function it stands in, so inside the lambda it would not end the
        // test. The failure is carried out in planted and handled here.
        if (!planted && kind == QLatin1String("link to a device"))
            QSKIP("cannot make a device node here");
        QVERIFY(planted);
        QVERIFY(defaults);
        QCOMPARE(contentOf(elsewhere), otherBytes);
        // isFile() follows links, so a link to a regular file would pass it. The second check
        // makes sure the name itself is now a file.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        // What was set aside keeps its name with ".not-a-file" added. exists() follows links and
        // is false for one whose target is missing, so a link is also accepted by itself.
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".not-a-file")) ||
                QFileInfo(path + QStringLiteral(".not-a-file")).isSymLink());
        // A new object reads 55 from the new file, not the 7 of the file elsewhere and not the
        // default 100.
        QCOMPARE(Settings(path).volume(), 55);
    }

private:
    // Shared by the tests of this class, which keep apart by name: the row-driven ones rewrite
    // Vornelle/Vornelle.conf, the others use "folder.conf" and "new". The planting test has
    // temporary folders of its own.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
