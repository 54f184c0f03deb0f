// The settings file: read once, each field on its own, defaults for whatever
// is missing or damaged; written as a field changes.
#include "app/settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Combination = HotkeyModifiers::Combination;

class TestSettings : public QObject
{
    Q_OBJECT

private:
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

        QTest::newRow("empty file") << QByteArray() << false << Combination::CtrlAlt << true;
        QTest::newRow("as written")
            << QByteArray("[hotkeys]\nglobal=true\nmodifiers=AltShift\n") << true
            << Combination::AltShift << true;
        QTest::newRow("missing modifiers")
            << QByteArray("[hotkeys]\nglobal=true\n") << true << Combination::CtrlAlt << true;
        QTest::newRow("missing switch")
            << QByteArray("[hotkeys]\nmodifiers=Super\n") << false << Combination::Super << true;
        QTest::newRow("hand-edited case and spaces")
            << QByteArray("[hotkeys]\nglobal = TRUE \nmodifiers = CtrlShift\n") << true
            << Combination::CtrlShift << true;
        QTest::newRow("a switch that is not a truth value")
            << QByteArray("[hotkeys]\nglobal=yes please\nmodifiers=Super\n") << false
            << Combination::Super << true;
        QTest::newRow("a number for the modifiers")
            << QByteArray("[hotkeys]\nglobal=true\nmodifiers=2\n") << true << Combination::CtrlAlt << true;
        QTest::newRow("an unknown combination")
            << QByteArray("[hotkeys]\nglobal=true\nmodifiers=Hyper\n") << true
            << Combination::CtrlAlt << true;
        QTest::newRow("a list where a value belongs")
            << QByteArray("[hotkeys]\nglobal=true, false\nmodifiers=Super, CtrlAlt\n") << false
            << Combination::CtrlAlt << true;
        QTest::newRow("binary garbage")
            << QByteArray("\x00\xff\xfe[[[\n=\n\x01\x02global=true", 22) << false
            << Combination::CtrlAlt << true;
        QTest::newRow("a value in the wrong section")
            << QByteArray("[hotkey\nglobal=true\n[hotkeys]\nmodifiers=Super\n") << false
            << Combination::Super << true;
        QTest::newRow("levelling off")
            << QByteArray("[hotkeys]\nglobal=true\n[audio]\nleveling=false\n") << true
            << Combination::CtrlAlt << false;
        QTest::newRow("levelling not a truth value")
            << QByteArray("[audio]\nleveling=0.5\n") << false << Combination::CtrlAlt << true;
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
        QTest::newRow("negative") << QByteArray("-5") << 100;
        QTest::newRow("a fraction") << QByteArray("50.5") << 100;
        QTest::newRow("words") << QByteArray("loud") << 100;
        QTest::newRow("a list") << QByteArray("20, 30") << 100;
        QTest::newRow("huge number") << QByteArray("99999999999999999999") << 100;
    }
    void readsTheVolume()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, volume);
        QByteArray content("[hotkeys]\nglobal=true\n");
        if (!value.isEmpty())
            content += "[audio]\nvolume=" + value + "\n";
        const QString path = writeFile(content);
        QVERIFY(!path.isEmpty());
        const Settings settings(path);
        QCOMPARE(settings.volume(), volume);
        QCOMPARE(settings.globalHotkeys(), true);
    }

    // A settings path that cannot be a file (a folder) gives defaults too.
    void unreadablePathGivesDefaults()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder.conf"));
        QVERIFY(QDir().mkpath(folder));
        Settings settings(folder);
        QCOMPARE(settings.globalHotkeys(), false);
        settings.setGlobalHotkeys(true); // cannot be stored; must not crash
        QCOMPARE(settings.globalHotkeys(), true);
    }

    // A change is announced once and is there on the next start.
    void changesAreKept()
    {
        const QString path = m_dir.filePath(QStringLiteral("new/Vornelle.conf"));
        {
            Settings settings(path);
            QSignalSpy global(&settings, &Settings::globalHotkeysChanged);
            QSignalSpy modifiers(&settings, &Settings::hotkeyModifiersChanged);
            settings.setGlobalHotkeys(true);
            settings.setGlobalHotkeys(true);
            settings.setHotkeyModifiers(Combination::Super);
            QSignalSpy volume(&settings, &Settings::volumeChanged);
            settings.setVolume(140); // brought inside: full, as it was
            settings.setVolume(40);
            settings.setVolume(40);
            QSignalSpy leveling(&settings, &Settings::levelingChanged);
            settings.setLeveling(false);
            QCOMPARE(global.count(), 1);
            QCOMPARE(modifiers.count(), 1);
            QCOMPARE(volume.count(), 1);
            QCOMPARE(leveling.count(), 1);
        }
        const Settings again(path);
        QCOMPARE(again.globalHotkeys(), true);
        QCOMPARE(again.hotkeyModifiers(), Combination::Super);
        QCOMPARE(again.volume(), 40);
        QCOMPARE(again.leveling(), false);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
