// The light or dark look: what the desktop's appearance portal says (a
// stand-in portal on the test's own session bus), the user's choice, and the
// platform's palette where there is no portal.
#include "app/appearanceportal.h"
#include "app/settings.h"
#include "app/theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// What a portal of version 1 offers: Read only, its answer wrapped in one
// more variant.
class OldPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariant value;
    int reads = 0;

public slots:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        if (group != QLatin1String("org.freedesktop.appearance")
            || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

// A newer one, with ReadOne.
class Portal : public OldPortal
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public slots:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        Q_UNUSED(group);
        Q_UNUSED(key);
        ++reads;
        return QDBusVariant(value);
    }
};

// Serves a portal under the desktop's name on a connection of its own.
struct ServedPortal
{
    explicit ServedPortal(OldPortal &portal)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal")))
    {
        bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots);
        bus.registerService(portalService);
    }
    ~ServedPortal()
    {
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
    void change(const QString &group, const QString &key, const QVariant &value)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }
    QDBusConnection bus;
};

QPalette systemPalette(bool dark)
{
    return dark ? Theme::darkPalette() : Theme::lightPalette();
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs inside dbus-run-session");
    }

    // The portal's answer as it comes over the bus: only 1 and 2 as a uint
    // mean anything.
    void readsOnlyThePortalsValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<AppearancePortal::Preference>("preference");
        using P = AppearancePortal::Preference;
        QTest::newRow("dark") << QVariant(1u) << P::Dark;
        QTest::newRow("light") << QVariant(2u) << P::Light;
        QTest::newRow("no preference") << QVariant(0u) << P::None;
        QTest::newRow("unknown number") << QVariant(7u) << P::None;
        QTest::newRow("signed") << QVariant(1) << P::None;
        QTest::newRow("text") << QVariant(QStringLiteral("dark")) << P::None;
        QTest::newRow("wrapped") << QVariant::fromValue(QDBusVariant(QVariant(1u))) << P::Dark;
        QTest::newRow("nothing") << QVariant() << P::None;
    }
    void readsOnlyThePortalsValues()
    {
        QFETCH(QVariant, value);
        QFETCH(AppearancePortal::Preference, preference);
        QCOMPARE(AppearancePortal::fromValue(value), preference);
    }

    // Asked at start without waiting, then followed as the desktop changes;
    // an old portal is asked with Read; a value it should not send is no
    // preference, and other settings are not looked at.
    void followsThePortal_data()
    {
        QTest::addColumn<bool>("old");
        QTest::newRow("ReadOne") << false;
        QTest::newRow("Read only") << true;
    }
    void followsThePortal()
    {
        QFETCH(bool, old);
        Portal newer;
        OldPortal older;
        OldPortal &portal = old ? older : newer;
        portal.value = 1u;
        ServedPortal served(portal);

        AppearancePortal appearance;
        QSignalSpy changed(&appearance, &AppearancePortal::preferenceChanged);
        QCOMPARE(appearance.preference(), AppearancePortal::Preference::None); // not waited for
        QTRY_COMPARE(appearance.preference(), AppearancePortal::Preference::Dark);
        QCOMPARE(portal.reads, 1);

        served.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
        QTRY_COMPARE(appearance.preference(), AppearancePortal::Preference::Light);
        served.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1u);
        served.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1u);
        served.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                      QStringLiteral("dark"));
        QTRY_COMPARE(appearance.preference(), AppearancePortal::Preference::None);
        QCOMPARE(changed.count(), 3);
    }

    // The user's choice, over the desktop's preference, over the platform's
    // palette; the application's palette follows, and a palette of the
    // platform that already has the wanted lightness is kept as it is.
    void choosesTheLook_data()
    {
        QTest::addColumn<Appearance::Choice>("choice");
        QTest::addColumn<QVariant>("portal"); // none: no portal on the bus
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        using C = Appearance::Choice;
        QTest::newRow("no portal, light platform") << C::FollowSystem << QVariant() << false << false;
        QTest::newRow("no portal, dark platform") << C::FollowSystem << QVariant() << true << true;
        QTest::newRow("portal dark") << C::FollowSystem << QVariant(1u) << false << true;
        QTest::newRow("portal light, dark platform") << C::FollowSystem << QVariant(2u) << true << false;
        QTest::newRow("portal without preference") << C::FollowSystem << QVariant(0u) << true << true;
        QTest::newRow("always light") << C::Light << QVariant(1u) << true << false;
        QTest::newRow("always dark") << C::Dark << QVariant(2u) << false << true;
    }
    void choosesTheLook()
    {
        QFETCH(Appearance::Choice, choice);
        QFETCH(QVariant, portal);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        Portal fake;
        fake.value = portal;
        std::unique_ptr<ServedPortal> served;
        if (portal.isValid())
            served = std::make_unique<ServedPortal>(fake);

        AppearancePortal appearance;
        Theme theme(appearance, systemPalette(systemDark));
        theme.setChoice(choice);
        if (portal.isValid())
            QTRY_COMPARE(fake.reads, 1);
        QTRY_COMPARE(theme.isDark(), dark);
        QCOMPARE(Theme::isDarkPalette(QGuiApplication::palette()), dark);
        QCOMPARE(QGuiApplication::palette().color(QPalette::Window), theme.window());
        // The ring and the lines stand out from the window either way.
        QVERIFY(theme.focusRing() != theme.window());
        QCOMPARE(theme.separator().alpha() < 255, true);
        QCOMPARE(theme.window(), systemPalette(dark).color(QPalette::Window));
    }

    // The choice is kept in the settings file by name.
    void theChoiceIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vornelle.conf"));
        {
            Settings settings(path);
            QCOMPARE(settings.appearance(), Appearance::Choice::FollowSystem);
            QCOMPARE(settings.appearanceLabels().size(), 3);
            QSignalSpy changed(&settings, &Settings::appearanceChanged);
            settings.setAppearance(Appearance::Choice::Dark);
            settings.setAppearance(Appearance::Choice::Dark);
            settings.setAppearance(static_cast<Appearance::Choice>(9));
            QCOMPARE(changed.count(), 1);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("colorScheme=Dark"));
        file.close();
        QCOMPARE(Settings(path).appearance(), Appearance::Choice::Dark);
        // A value it does not know is the default.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[appearance]\ncolorScheme=2\n");
        file.close();
        QCOMPARE(Settings(path).appearance(), Appearance::Choice::FollowSystem);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
