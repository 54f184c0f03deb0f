#pragma once

#include <QString>

#include <cstddef>
#include <sys/types.h>

class QFile;

// Opening and writing the files the board keeps for itself (kept sounds, the
// renderer's answer, the settings, the working library's first copy) in a
// folder that others may also write to. Another program can leave a symlink,
// a named pipe, a device or a folder under one of our names:
//
// - reading opens the name itself, never what a symlink points to, without
//   waiting (a pipe would hold open() until a writer comes), and goes on
//   only when it is a regular file;
// - writing goes to a fresh file in the same folder, created for this write
//   alone, which is then renamed over the name: a symlink, pipe or device
//   there is replaced, never written through. A folder cannot be replaced:
//   the write is skipped, with a line on stderr.
//
// The functions on plain names allocate nothing, so that a forked child may
// call them.
namespace safefile {

// A descriptor for reading the regular file named `path` (not followed if a
// symlink), or -1 with errno set: ELOOP for a symlink, EISDIR for a folder,
// EINVAL for anything else that is no regular file.
[[nodiscard]] int openForReading(const char *path) noexcept;

// As openForReading(), but a symlink is followed: for files the user chose
// (sounds in the library), which may well be links. Only a regular file at
// the end of the link is opened at all; a device is never opened.
[[nodiscard]] int openFollowingForReading(const char *path) noexcept;

// Opens `file` on the regular file named `path` (not followed) for reading.
[[nodiscard]] bool openForReading(QFile &file, const QString &path);

// Replaces whatever is named `path` with a regular file holding exactly
// `size` bytes of `data`, in one rename. False with errno set when that
// failed; the name is then as it was.
[[nodiscard]] bool replaceWith(const char *path, const void *data, size_t size,
                               mode_t mode = 0600) noexcept;

// Whether `path` names something that is not a regular file (a symlink
// included); false when it names nothing or a regular file.
[[nodiscard]] bool isSomethingElse(const char *path) noexcept;

// Writes to a fresh file next to a name, then renames it over the name
// (commit()). Destroyed without commit(), it leaves the name as it was and
// removes its own file.
class Writer
{
public:
    explicit Writer(const QString &path, mode_t mode = 0600);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Whether the fresh file could be made; file() is usable only then.
    [[nodiscard]] bool isOpen() const;
    // The fresh file, open for writing (and seeking).
    [[nodiscard]] QFile &file();
    // Renames the fresh file over the name; false (and the name left as it
    // was) when anything written failed or the name is a folder.
    [[nodiscard]] bool commit();
    // Drops what was written.
    void cancel();

private:
    QString m_path;
    QString m_temporary;
    QFile *m_file = nullptr;
};

// Moves whatever is named `path` aside (to `path`.not-a-file, or .1, .2 …
// after it) when it is not a regular file, with a line on stderr that ends in
// `consequence`. True when the name now holds a regular file or nothing;
// false (and a line said) when it could not be moved.
[[nodiscard]] bool setAsideUnlessRegular(const QString &path, const char *consequence);

// One line on stderr about a name that is not what the board wrote there.
void reportNotAFile(const QString &path, const char *what);

} // namespace safefile
