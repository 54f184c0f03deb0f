/*
 * Keeps a desktop entry in the autostart folder and lets the settings switch it on and off.
 * AutostartEntry works through a descriptor of the opened folder, so the lookup, temporary file,
 * rename and unlink within one call act on the same folder even if its path changes meanwhile.
 * LoginStart holds the state QML reads: a change is shown at once, posted as work on a copy of the
 * entry, then corrected by what exists() reports.
 */
#include "app/autostart.h"

#include "board/backgroundqueue.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor closed when it goes out of scope.
class Fd
{
public:
    // Takes ownership of fd; a negative value, as from a failed open, is held but never closed.
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, the second time perhaps after it had been reused
    // for another file.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Reads errno when called, so it has to run before any other call that may change it.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Fd openFolder(const QString &folder)
{
    return Fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// write() may take only part of the bytes: if it takes 100 of 300, the next round starts at offset
// 100 with 200 left. An interrupted call is repeated, and empty input succeeds without writing.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

AutostartEntry::AutostartEntry(QString folder, QString fileName)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName))
{
}

QString AutostartEntry::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString AutostartEntry::defaultFileName()
{
    // The application's id, as its desktop entry and window are named.
    return QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
}

// The command goes in as given, so "vornelle" yields the line "Exec=vornelle --background".
QByteArray AutostartEntry::contents(const QString &command)
{
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Vornelle\n"
                             "Name[zh_CN]=Quedra音效大全\n"
                             "Comment=Sound effect board, started in the background at login\n"
                             "Exec=") +
           command.toUtf8() +
           QByteArrayLiteral(" --background\n"
                             "Icon=") +
           QGuiApplication::desktopFileName().toUtf8() +
           QByteArrayLiteral("\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n");
}

QString AutostartEntry::path() const
{
    return m_folder + QLatin1Char('/') + m_fileName;
}

bool AutostartEntry::exists() const
{
    const Fd folder = openFolder(m_folder);
    if (!folder.valid())
        return false;
    struct stat status = {};
    // The link itself is examined, not its target, so a link at the name counts as no entry. So
    // does any failure here.
    if (::fstatat(folder.get(), QFile::encodeName(m_fileName).constData(), &status,
                  AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISREG(status.st_mode);
}

QString AutostartEntry::write(const QByteArray &contents) const
{
    if (!QDir().mkpath(m_folder))
        return QCoreApplication::translate("AutostartEntry", "无法创建文件夹 %1").arg(m_folder);
    const Fd folder = openFolder(m_folder);
    if (!folder.valid())
        return QStringLiteral("%1: %2").arg(m_folder, errnoText());
    // A name nobody else has: O_EXCL refuses anything already there,
    // O_NOFOLLOW a link put there meanwhile.
    QByteArray temporary;
    int fd = -1;
    // Only a name already taken is worth another try; any other error would come back each time,
    // so it ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The random number is written in base 36: for "a.desktop" and 71 the name is
        // ".a.desktop.1z". It lies in the same folder because a rename cannot cross file systems.
        temporary = QFile::encodeName(QStringLiteral(".%1.%2").arg(
            m_fileName, QString::number(QRandomGenerator::system()->generate64(), 36)));
        fd = ::openat(folder.get(), temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(path(), errnoText());
    const Fd file(fd);
    struct stat status = {};
    // The order matters: the bytes are flushed to disk before the rename, so the final name does
    // not come to stand for a half-written entry.
    bool written = ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
                   writeAll(file.get(), contents) && ::fsync(file.get()) == 0;
    // Kept now, since the unlinkat() below may overwrite errno.
    QString why = written ? QString() : errnoText();
    // rename() replaces whatever is at the name, a link too, without
    // following it.
    if (written && ::renameat(folder.get(), temporary.constData(), folder.get(),
                              QFile::encodeName(m_fileName).constData()) != 0) {
        written = false;
        why = errnoText();
    }
    // A failed attempt leaves whatever was at the final name untouched and takes its temporary
    // file away.
    if (!written) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return QStringLiteral("%1: %2").arg(path(), why);
    }
    return {};
}

// The aim is that nothing is at the name, so a missing folder or a missing entry both count as
// done.
QString AutostartEntry::remove() const
{
    const Fd folder = openFolder(m_folder);
    if (!folder.valid())
        return errno == ENOENT ? QString() : QStringLiteral("%1: %2").arg(m_folder, errnoText());
    // unlink takes the name away; a link's target is left as it is.
    if (::unlinkat(folder.get(), QFile::encodeName(m_fileName).constData(), 0) != 0 &&
        errno != ENOENT)
        return QStringLiteral("%1: %2").arg(path(), errnoText());
    return {};
}

// The file name is read here, once, so the application's desktop file name has to be set before
// this object is made.
LoginStart::LoginStart(QObject *parent)
    : LoginStart(AutostartEntry(AutostartEntry::defaultFolder(), AutostartEntry::defaultFileName()),
                 parent)
{
}

LoginStart::LoginStart(AutostartEntry entry, QObject *parent)
    : QObject(parent), m_entry(std::move(entry)),
      m_queue(std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Normal))
{
    // The work gets its own copy of the entry and does not touch this object. Passing m_problem
    // back leaves the problem text as it is.
    m_queue->post([entry = m_entry] { return entry.exists(); },
                  [this](bool there) { apply(there, m_problem); });
}

// Defined here because the header only declares BackgroundQueue, and unique_ptr needs the full
// type to delete it.
LoginStart::~LoginStart() = default;

void LoginStart::setEnabled(bool on)
{
    // Shown at once; the queue says later what the folder holds.
    apply(on, QString());
    m_queue->post(
        [entry = m_entry, on] {
            const QString why =
                on ? entry.write(AutostartEntry::contents(QStringLiteral("vornelle")))
                   : entry.remove();
            // The folder is looked at again even after a failure: if switching on fails with no
            // entry there, enabled goes true, then back to false, and problem says why.
            return std::make_pair(entry.exists(), why);
        },
        [this](const std::pair<bool, QString> &result) {
            apply(result.first, result.second);
            emit settled();
        });
}

void LoginStart::apply(bool on, const QString &problem)
{
    // Each member is set before its signal, so handlers read the new value; an unchanged value
    // sends nothing.
    if (on != m_enabled) {
        m_enabled = on;
        emit enabledChanged();
    }
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged();
    }
}
