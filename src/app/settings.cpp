#include "app/settings.h"

#include "audio/pulsecontrol.h"
#include "common/safefile.h"

#include <QFile>
#include <QMetaEnum>
#include <QStandardPaths>

#include <algorithm>
#include <sys/stat.h>
#include <optional>

namespace {

// These strings are the file format: the part before the slash becomes the INI section. Renaming
// one orphans the value users have saved, and the field goes back to its default.
const QString globalHotkeysKey = QStringLiteral("hotkeys/global");
const QString hotkeyModifiersKey = QStringLiteral("hotkeys/modifiers");
const QString outputDeviceKey = QStringLiteral("audio/output");
const QString virtualMicKey = QStringLiteral("call/virtualMic");
const QString microphoneKey = QStringLiteral("call/microphone");
const QString callVolumeKey = QStringLiteral("call/volume");

// A device name as written by us: a plain string that could name a device.
std::optional<QString> readDeviceName(const QVariant &value)
{
    // A missing key gives an invalid variant and an unquoted comma gives a string list; both stop
    // here.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString().trimmed();
    // Empty passes on purpose: it is the saved form of "no device chosen", not damage.
    if (!name.isEmpty() && !Settings::isDeviceName(name))
        return std::nullopt;
    return name;
}

const QString volumeKey = QStringLiteral("audio/volume");

// A whole number from first to last, written as digits; anything else
// (words, fractions, out of range) is no answer.
std::optional<int> readInt(const QVariant &value, int first, int last)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok || number < first || number > last)
        return std::nullopt;
    return number;
}
const QString levelingKey = QStringLiteral("audio/leveling");
const QString pressAgainStopsKey = QStringLiteral("playback/pressAgainStops");
const QString backgroundNoticeKey = QStringLiteral("background/noticeShown");

// "true" or "false" exactly as written by us; anything else is no answer.
std::optional<bool> readBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Values parsed from an INI file arrive as text. Case and outer spaces are forgiven, so "TRUE"
    // passes, but "1" and "yes" do not.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// An enum stored by its key name ("CtrlAlt"), never by its number, so that a
// reordered enum cannot change what a file means.
template <typename Enum>
std::optional<Enum> readEnum(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const int number =
        QMetaEnum::fromType<Enum>().keyToValue(value.toString().toLatin1().constData(), &ok);
    // An unknown key gives -1, so ok decides, not the number. The match is case-sensitive:
    // "ctrlalt" is refused.
    if (!ok)
        return std::nullopt;
    return Enum(number);
}

// The inverse of readEnum(); both must use the key name for a saved choice to survive a restart.
template <typename Enum>
QString enumKey(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

// QSettings opens its file as it finds it: a named pipe there would hold
// the window's thread in open() for good, and a symlink would have the next
// write land wherever it points. Anything but a regular file under the name
// is moved aside (and the defaults used), so that QSettings only ever meets
// a regular file or none. False when it could not be moved.
bool setAsideUnlessRegular(const QString &filePath)
{
    const QByteArray name = QFile::encodeName(filePath);
    if (!safefile::isSomethingElse(name.constData()))
        return true;
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray aside = name + ".not-a-file";
        if (attempt > 0)
            aside += '.' + QByteArray::number(attempt);
        struct stat info
        {
        };
        if (::lstat(aside.constData(), &info) == 0)
            continue;
        if (::rename(name.constData(), aside.constData()) == 0) {
            safefile::reportNotAFile(filePath, ("not a regular file: set aside as " +
                                                QFile::decodeName(aside).toUtf8() +
                                                ", the defaults are used")
                                                   .constData());
            return true;
        }
    }
    safefile::reportNotAFile(filePath, "not a regular file, and it cannot be moved: settings "
                                       "are neither read nor written");
    return false;
}

} // namespace

Settings::Settings(const QString &filePath, QObject *parent) : QObject(parent), m_path(filePath)
{
    if (setAsideUnlessRegular(m_path))
        m_file = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    load();
}

Settings::~Settings() = default;

QString Settings::defaultFilePath()
{
    // The generic location carries no application name, so the folder is added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Vornelle/Vornelle.conf");
}

void Settings::load()
{
    if (!m_file)
        return;
    // A file QSettings cannot parse reads as empty: every field keeps its
    // default, and the first change writes a clean file.
    if (const auto on = readBool(m_file->value(globalHotkeysKey)))
        m_globalHotkeys = *on;
    if (const auto modifiers =
            readEnum<HotkeyModifiers::Combination>(m_file->value(hotkeyModifiersKey)))
        m_hotkeyModifiers = *modifiers;
    if (const auto volume = readInt(m_file->value(volumeKey), 0, 100))
        m_volume = *volume;
    if (const auto name = readDeviceName(m_file->value(outputDeviceKey)))
        m_outputDevice = *name;
    if (const auto on = readBool(m_file->value(virtualMicKey)))
        m_virtualMic = *on;
    if (const auto name = readDeviceName(m_file->value(microphoneKey)))
        m_microphone = *name;
    if (const auto percent = readInt(m_file->value(callVolumeKey), 0, 100))
        m_callVolume = *percent;
    if (const auto on = readBool(m_file->value(levelingKey)))
        m_leveling = *on;
    if (const auto on = readBool(m_file->value(pressAgainStopsKey)))
        m_pressAgainStops = *on;
    if (const auto shown = readBool(m_file->value(backgroundNoticeKey)))
        m_backgroundNoticeShown = *shown;
}

bool Settings::isDeviceName(const QString &name)
{
    return PulseControl::isPlainDeviceName(name);
}

void Settings::setOutputDevice(const QString &name)
{
    // An unusable name selects the empty default instead of keeping the previous device.
    const QString device = isDeviceName(name) ? name : QString();
    if (device == m_outputDevice)
        return;
    // Stored before the signal, so a listener calling the getter sees the new value.
    m_outputDevice = device;
    write(outputDeviceKey, device);
    emit outputDeviceChanged();
}

void Settings::setVirtualMic(bool on)
{
    if (on == m_virtualMic)
        return;
    m_virtualMic = on;
    write(virtualMicKey, on);
    emit virtualMicChanged();
}

void Settings::setMicrophone(const QString &name)
{
    const QString device = isDeviceName(name) ? name : QString();
    if (device == m_microphone)
        return;
    m_microphone = device;
    write(microphoneKey, device);
    emit microphoneChanged();
}

void Settings::setCallVolume(int percent)
{
    // Clamped before the comparison: at 100, a request for 130 is no change and causes no write or
    // signal.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_callVolume)
        return;
    m_callVolume = percent;
    write(callVolumeKey, percent);
    emit callVolumeChanged();
}

void Settings::write(const QString &key, const QVariant &value)
{
    // Looked at again before each write: something put under the name since
    // the start is moved aside, not written through.
    if (!m_file || !setAsideUnlessRegular(m_path))
        return;
    m_file->setValue(key, value);
    m_file->sync();
}

void Settings::setGlobalHotkeys(bool on)
{
    if (on == m_globalHotkeys)
        return;
    m_globalHotkeys = on;
    write(globalHotkeysKey, on);
    emit globalHotkeysChanged();
}

void Settings::setHotkeyModifiers(HotkeyModifiers::Combination modifiers)
{
    if (modifiers == m_hotkeyModifiers)
        return;
    m_hotkeyModifiers = modifiers;
    write(hotkeyModifiersKey, enumKey(modifiers));
    emit hotkeyModifiersChanged();
}

void Settings::setVolume(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == m_volume)
        return;
    m_volume = percent;
    write(volumeKey, percent);
    emit volumeChanged();
}

void Settings::setPressAgainStops(bool on)
{
    if (on == m_pressAgainStops)
        return;
    m_pressAgainStops = on;
    write(pressAgainStopsKey, on);
    emit pressAgainStopsChanged();
}

void Settings::setLeveling(bool on)
{
    if (on == m_leveling)
        return;
    m_leveling = on;
    write(levelingKey, on);
    emit levelingChanged();
}

void Settings::setBackgroundNoticeShown(bool shown)
{
    if (shown == m_backgroundNoticeShown)
        return;
    m_backgroundNoticeShown = shown;
    write(backgroundNoticeKey, shown);
}

QStringList Settings::hotkeyModifierLabels() const
{
    QStringList labels;
    // Keeps the order of all(), so a list index means the same combination in both.
    for (const HotkeyModifiers::Combination combination : HotkeyModifiers::all())
        labels.append(HotkeyModifiers::label(combination));
    return labels;
}
