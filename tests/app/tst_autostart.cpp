// The login entry in the shared autostart folder: written as a fresh file
// renamed over its name, removed by unlinking the name, and never through
// whatever a symbolic link at the name points to.
#include "app/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString entryName = QStringLiteral("org.vornelle.Test.desktop");
const QByteArray bystander = "a file the entry must never touch\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private:
    // What is at the entry's name before the board writes or removes it.
    enum class Before { Nothing, OldEntry, LinkToFile, DanglingLink, Folder, NoFolder };

    // Lays out `before` in a fresh folder; returns the autostart folder.
    QString prepare(Before before)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const QString folder = m_dir->filePath(QStringLiteral("config/autostart"));
        m_target = m_dir->filePath(QStringLiteral("elsewhere.txt"));
        if (!writeFile(m_target, bystander))
            return {};
        if (before == Before::NoFolder)
            return folder;
        QDir().mkpath(folder);
        const QString name = folder + QLatin1Char('/') + entryName;
        switch (before) {
        case Before::Nothing:
        case Before::NoFolder:
            break;
        case Before::OldEntry:
            writeFile(name, "[Desktop Entry]\nExec=old\n");
            break;
        case Before::LinkToFile:
            QFile::link(m_target, name);
            break;
        case Before::DanglingLink:
            QFile::link(m_dir->filePath(QStringLiteral("missing.txt")), name);
            break;
        case Before::Folder:
            QDir().mkpath(name);
            break;
        }
        return folder;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;

private slots:
    // The board names itself by its application id, as its desktop entry is named.
    void initTestCase()
    {
        QGuiApplication::setDesktopFileName(QStringLiteral("org.vornelle.Test"));
    }

    void writesAndRemovesOnlyTheName_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("removes");
        QTest::newRow("nothing there") << Before::Nothing << true << true;
        QTest::newRow("no autostart folder yet") << Before::NoFolder << true << true;
        QTest::newRow("an older entry") << Before::OldEntry << true << true;
        QTest::newRow("a link to another file") << Before::LinkToFile << true << true;
        QTest::newRow("a link to nothing") << Before::DanglingLink << true << true;
        // A folder cannot be replaced by a file nor unlinked: both say why
        // and leave it.
        QTest::newRow("a folder") << Before::Folder << false << false;
    }

    void writesAndRemovesOnlyTheName()
    {
        QFETCH(Before, before);
        QFETCH(bool, writes);
        QFETCH(bool, removes);
        const QString folder = prepare(before);
        QVERIFY(!folder.isEmpty());
        const AutostartEntry entry(folder, entryName);
        const QString name = entry.path();
        QCOMPARE(entry.exists(), before == Before::OldEntry);

        const QByteArray contents = AutostartEntry::contents(QStringLiteral("vornelle"));
        const QString written = entry.write(contents);
        QCOMPARE(written.isEmpty(), writes);
        if (writes) {
            const QFileInfo info(name);
            QVERIFY2(!info.isSymLink() && info.isFile(), qPrintable(name));
            QCOMPARE(readAll(name), contents);
            QVERIFY(entry.exists());
        } else {
            QVERIFY(written.contains(name));
            QVERIFY(QFileInfo(name).isDir());
        }
        // The linked file is as it was, and no temporary file is left behind.
        QCOMPARE(readAll(m_target), bystander);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot),
                 QStringList{entryName});

        if (!writes && before == Before::Folder) {
            QVERIFY(!entry.remove().isEmpty());
            QVERIFY(QFileInfo(name).isDir());
            return;
        }
        // A link put at the name after writing: removing takes the link away
        // and leaves its target.
        if (before == Before::LinkToFile) {
            QVERIFY(QFile::remove(name));
            QVERIFY(QFile::link(m_target, name));
            QVERIFY(!entry.exists());
        }
        QCOMPARE(entry.remove().isEmpty(), removes);
        QVERIFY(!QFileInfo(name).exists() && !QFileInfo(name).isSymLink());
        QCOMPARE(readAll(m_target), bystander);
        QVERIFY(entry.remove().isEmpty()); // nothing there is no error
    }

    void entryStartsTheBoardInTheBackground()
    {
        const QByteArray contents = AutostartEntry::contents(QStringLiteral("vornelle"));
        QVERIFY(contents.startsWith("[Desktop Entry]\n"));
        QVERIFY(contents.contains("\nType=Application\n"));
        QVERIFY(contents.contains("\nExec=vornelle --background\n"));
        QVERIFY(contents.contains("\nIcon=org.vornelle.Test\n"));
        QCOMPARE(AutostartEntry::defaultFileName(), entryName);
        // What desktops read: the distribution's validator finds nothing to say.
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        const QString folder = prepare(Before::Nothing);
        QVERIFY(AutostartEntry(folder, entryName).write(contents).isEmpty());
        QProcess validate;
        validate.start(validator, {folder + QLatin1Char('/') + entryName});
        QVERIFY(validate.waitForFinished(20000));
        const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
        QVERIFY2(validate.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
    }

    void switchFollowsTheFolder()
    {
        const QString folder = prepare(Before::OldEntry);
        const AutostartEntry entry(folder, entryName);
        // An entry already there reads as on.
        LoginStart login(entry, nullptr);
        QTRY_VERIFY(login.enabled());

        QSignalSpy settled(&login, &LoginStart::settled);
        login.setEnabled(false);
        QVERIFY(!login.enabled());
        QTRY_COMPARE(settled.count(), 1);
        QVERIFY(!QFileInfo::exists(entry.path()));
        QVERIFY(!login.enabled());

        login.setEnabled(true);
        QTRY_COMPARE(settled.count(), 2);
        QVERIFY(login.enabled());
        QVERIFY(login.problem().isEmpty());
        QCOMPARE(readAll(entry.path()), AutostartEntry::contents(QStringLiteral("vornelle")));
    }

    void aFailedWriteSaysWhyAndShowsOff()
    {
        const QString folder = prepare(Before::Folder);
        LoginStart login(AutostartEntry(folder, entryName), nullptr);
        QSignalSpy settled(&login, &LoginStart::settled);
        login.setEnabled(true);
        QTRY_COMPARE(settled.count(), 1);
        QVERIFY(!login.enabled());
        QVERIFY(!login.problem().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
