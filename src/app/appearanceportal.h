#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

// The desktop's light or dark preference, as the freedesktop Settings portal
// tells it (`org.freedesktop.appearance` `color-scheme`): asked once without
// waiting, then followed through SettingChanged. Without a portal, or with an
// answer that is not one of its three values, there is no preference.
class AppearancePortal : public QObject
{
    Q_OBJECT

public:
    enum class Preference { None, Dark, Light };
    Q_ENUM(Preference)

    explicit AppearancePortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    Preference preference() const { return m_preference; }

    // The portal's value as it comes over the bus (a uint, possibly wrapped
    // in variants): 1 dark, 2 light; anything else is no preference.
    [[nodiscard]] static Preference fromValue(const QVariant &value);

signals:
    void preferenceChanged();

private slots:
    // SettingChanged(s group, s key, v value).
    void onSettingChanged(const QDBusMessage &message);

private:
    // ReadOne first (newer portals); an older portal that lacks it is asked
    // with Read, which wraps the answer in one more variant.
    void ask(const QString &method);
    void setPreference(Preference preference);

    QDBusConnection m_bus;
    Preference m_preference = Preference::None;
};
