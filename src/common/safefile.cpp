/*
 * Opens files for reading only when they are regular files, and replaces files by writing a new
 * one beside the name and renaming it into place. Reading checks the name before opening and the
 * descriptor after. Both ways of writing, the one-call replacement from memory and the QFile-based
 * Writer, start from the same exclusive creation of a fresh file and remove that file when a later
 * step fails. Names held by something other than a regular file are detected with lstat(), so a
 * symlink counts as one, and can be renamed out of the way.
 */
#include "common/safefile.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {
namespace {

// The name can change between the check and open(), so these flags still matter after it: a pipe
// met here does not block, and a terminal does not become the controlling one.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Why a name that is not a regular file cannot be read as one.
int notRegularErrno(mode_t mode)
{
    if (S_ISLNK(mode))
        return ELOOP;
    if (S_ISDIR(mode))
        return EISDIR;
    return EINVAL;
}

// Opens what `path` names after checking, without opening it, that it is a
// regular file (opening a device can have effects of its own), then checks
// that what was opened is that same file: one swapped in between is refused.
int openChecked(const char *path, bool follow) noexcept
{
    struct stat before
    {
    };
    if ((follow ? ::stat(path, &before) : ::lstat(path, &before)) != 0)
        return -1;
    if (!S_ISREG(before.st_mode)) {
        errno = notRegularErrno(before.st_mode);
        return -1;
    }
    int fd = -1;
    do {
        fd = ::open(path, readFlags | (follow ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat opened
    {
    };
    // Device and inode together identify a file, so both must match what was seen before the open.
    // Two different regular files give EAGAIN, since a later try may find the name settled.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        const int why = S_ISREG(opened.st_mode) ? EAGAIN : notRegularErrno(opened.st_mode);
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

// Makes a fresh file named after `path` (its name, a dot, a made-up part and
// ".new"), created by this call and no other, never through a symlink. The
// name made goes to `name`; -1 with errno set when none could be made.
int createFresh(const char *path, char *name, size_t nameSize, mode_t mode) noexcept
{
    // Sets apart names made by one process within the same clock reading, including those made on
    // different threads.
    static std::atomic<unsigned> s_counter{0};
    const size_t length = std::strlen(path);
    constexpr size_t tail = 1 + 16 + 4; // ".", 16 hex digits, ".new"
    // The 1 is for the terminating zero: a path of 10 bytes needs 10 + 21 + 1 = 32.
    if (length + tail + 1 > nameSize) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int attempt = 0; attempt < 64; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long made = (unsigned long long)(now.tv_nsec) ^
                                  (unsigned long long)(now.tv_sec) << 30 ^
                                  (unsigned long long)(getpid()) << 40 ^
                                  (unsigned long long)(s_counter.fetch_add(1)) << 20;
        std::memcpy(name, path, length);
        char *at = name + length;
        *at++ = '.';
        // Writes the lowest four bits first, so a value ending in hex 2f begins with "f2".
        for (int digit = 0; digit < 16; ++digit, made >>= 4)
            *at++ = "0123456789abcdef"[made & 15];
        // Five bytes, so that the terminating zero is copied too.
        std::memcpy(at, ".new", 5);
        const int fd =
            ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        // Only a name already taken is worth another try; any other error, such as a missing
        // folder, would come back each time.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const void *data, size_t size) noexcept
{
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

int openForReading(const char *path) noexcept
{
    return openChecked(path, false);
}

int openFollowingForReading(const char *path) noexcept
{
    return openChecked(path, true);
}

bool openForReading(QFile &file, const QString &path)
{
    const int fd = openForReading(QFile::encodeName(path).constData());
    if (fd < 0)
        return false;
    // The QFile owns the descriptor only once open() has succeeded; until then it has to be closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool replaceWith(const char *path, const void *data, size_t size, mode_t mode) noexcept
{
    char fresh[PATH_MAX + 32];
    const int fd = createFresh(path, fresh, sizeof fresh, mode);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, data, size);
    // Kept before close() and unlink(), either of which may overwrite errno.
    const int why = errno;
    // The order matters: close() runs even after a failed write, and rename() is reached only when
    // the data was written and the close succeeded.
    if (::close(fd) != 0 || !written || ::rename(fresh, path) != 0) {
        const int failed = written ? errno : why;
        ::unlink(fresh);
        errno = failed;
        return false;
    }
    return true;
}

bool isSomethingElse(const char *path) noexcept
{
    struct stat info
    {
    };
    return ::lstat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

// On failure m_file stays or becomes null, which is what isOpen() reports.
Writer::Writer(const QString &path, mode_t mode) : m_path(path)
{
    char fresh[PATH_MAX + 32];
    const int fd = createFresh(QFile::encodeName(path).constData(), fresh, sizeof fresh, mode);
    if (fd < 0)
        return;
    m_temporary = QFile::decodeName(fresh);
    m_file = new QFile;
    if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        cancel();
    }
}

Writer::~Writer()
{
    cancel();
}

bool Writer::isOpen() const
{
    return m_file != nullptr;
}

QFile &Writer::file()
{
    return *m_file;
}

bool Writer::commit()
{
    if (!m_file)
        return false;
    // flush() hands Qt's buffer to the kernel before fdatasync() puts it on disk, and both need
    // the handle still open. Syncing before the rename keeps a crash from leaving the name on a
    // file whose data never arrived.
    const bool written = m_file->error() == QFileDevice::NoError && m_file->flush() &&
                         ::fdatasync(m_file->handle()) == 0;
    m_file->close();
    if (!written) {
        cancel();
        return false;
    }
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_path);
    if (::rename(from.constData(), to.constData()) != 0) {
        if (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)
            reportNotAFile(m_path, "is a folder; not written");
        cancel();
        return false;
    }
    delete m_file;
    m_file = nullptr;
    // The fresh file now lives under the real name; with this cleared, the destructor's cancel()
    // has nothing to remove.
    m_temporary.clear();
    return true;
}

// May be called repeatedly, and after commit(): each part is skipped once its member is empty.
void Writer::cancel()
{
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool setAsideUnlessRegular(const QString &path, const char *consequence)
{
    const QByteArray name = QFile::encodeName(path);
    if (!isSomethingElse(name.constData()))
        return true;
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray aside = name + ".not-a-file";
        if (attempt > 0)
            aside += '.' + QByteArray::number(attempt);
        struct stat info
        {
        };
        // rename() would replace a file already there, so a taken name is passed over:
        // "x.not-a-file" first, then "x.not-a-file.1" up to "x.not-a-file.9".
        if (::lstat(aside.constData(), &info) == 0)
            continue;
        if (::rename(name.constData(), aside.constData()) == 0) {
            reportNotAFile(path, ("not a regular file: set aside as " + aside + ", " + consequence)
                                     .constData());
            return true;
        }
    }
    reportNotAFile(path, "not a regular file, and it cannot be moved: left as it is and not used");
    return false;
}

void reportNotAFile(const QString &path, const char *what)
{
    const QByteArray line = QFile::encodeName(path) + ": " + what + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace safefile
