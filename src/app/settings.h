#pragma once

#include "board/globalhotkeys.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The user's settings, in $XDG_CONFIG_HOME/Vornelle/Vornelle.conf. Read once
// when the board starts and written as each one changes. Every field is read
// on its own: a missing, damaged or hand-edited value falls back to that
// field's default and leaves the others as they are.
//
// A new field: its key and default in settings.cpp, a property here, and its
// check in load().
class Settings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Settings are owned by the application")

    Q_PROPERTY(bool globalHotkeys READ globalHotkeys WRITE setGlobalHotkeys NOTIFY
                   globalHotkeysChanged)
    Q_PROPERTY(HotkeyModifiers::Combination hotkeyModifiers READ hotkeyModifiers WRITE
                   setHotkeyModifiers NOTIFY hotkeyModifiersChanged)
    // The master volume, 0-100 % of a slider (the mixer maps it to a gain on
    // a perceptual curve).
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    // Sounds are played at one common loudness ("音量均衡"); on by default.
    Q_PROPERTY(bool leveling READ leveling WRITE setLeveling NOTIFY levelingChanged)
    // "再按一次停止" for every sound: pressing the key of a sound that plays
    // stops it (a sound can also be set so on its own).
    Q_PROPERTY(bool pressAgainStops READ pressAgainStops WRITE setPressAgainStops NOTIFY
                   pressAgainStopsChanged)
    // The modifier choices' labels, in enum order, for the sheet's list.
    Q_PROPERTY(QStringList hotkeyModifierLabels READ hotkeyModifierLabels CONSTANT)
    // The playback device's stable name at the audio server; empty for the
    // system default.
    Q_PROPERTY(QString outputDevice READ outputDevice WRITE setOutputDevice NOTIFY
                   outputDeviceChanged)
    Q_PROPERTY(bool virtualMic READ virtualMic WRITE setVirtualMic NOTIFY virtualMicChanged)
    // The capture device mixed into the virtual microphone; empty for none.
    Q_PROPERTY(QString microphone READ microphone WRITE setMicrophone NOTIFY microphoneChanged)
    // The call side's volume, 0 to 100 %.
    Q_PROPERTY(int callVolume READ callVolume WRITE setCallVolume NOTIFY callVolumeChanged)

public:
    // filePath: the settings file; it need not exist.
    explicit Settings(const QString &filePath, QObject *parent = nullptr);
    ~Settings() override;

    // $XDG_CONFIG_HOME/Vornelle/Vornelle.conf
    static QString defaultFilePath();

    bool globalHotkeys() const { return m_globalHotkeys; }
    void setGlobalHotkeys(bool on);
    HotkeyModifiers::Combination hotkeyModifiers() const { return m_hotkeyModifiers; }
    void setHotkeyModifiers(HotkeyModifiers::Combination modifiers);
    QStringList hotkeyModifierLabels() const;
    int volume() const { return m_volume; }
    // Values outside 0-100 are brought inside.
    void setVolume(int percent);
    bool leveling() const { return m_leveling; }
    void setLeveling(bool on);
    bool pressAgainStops() const { return m_pressAgainStops; }
    void setPressAgainStops(bool on);

    QString outputDevice() const { return m_outputDevice; }
    void setOutputDevice(const QString &name);
    bool virtualMic() const { return m_virtualMic; }
    void setVirtualMic(bool on);
    QString microphone() const { return m_microphone; }
    void setMicrophone(const QString &name);
    int callVolume() const { return m_callVolume; }
    void setCallVolume(int percent);

    // Whether the board has once said where it went on closing its window
    // (it says so only the first time).
    bool backgroundNoticeShown() const { return m_backgroundNoticeShown; }
    void setBackgroundNoticeShown(bool shown);

    // Whether a text can be a device's stable name (what a server gives:
    // letters, digits and ._:- only); anything else is no device.
    static bool isDeviceName(const QString &name);

signals:
    void volumeChanged();
    void globalHotkeysChanged();
    void hotkeyModifiersChanged();
    void outputDeviceChanged();
    void virtualMicChanged();
    void microphoneChanged();
    void callVolumeChanged();
    void levelingChanged();
    void pressAgainStopsChanged();

private:
    void load();
    void write(const QString &key, const QVariant &value);

    QString m_path;
    // None when the name holds something that is no file and cannot be
    // moved aside: the defaults are used and nothing is written.
    std::unique_ptr<QSettings> m_file;
    bool m_globalHotkeys = false;
    HotkeyModifiers::Combination m_hotkeyModifiers = HotkeyModifiers::Combination::CtrlAlt;
    int m_volume = 100;
    QString m_outputDevice;
    bool m_virtualMic = false;
    QString m_microphone;
    int m_callVolume = 100;
    bool m_leveling = true;
    bool m_pressAgainStops = false;
    bool m_backgroundNoticeShown = false;
};
