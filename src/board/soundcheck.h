#pragma once

#include <QString>

// Whether a sound file can be played, asked of the file itself: it must be
// there, be a regular file, open in the decoder and give sound. Reads the
// file: call it off the window's thread only.
namespace soundcheck {

// Why the file cannot be played, in words for the user; empty when it can.
QString problemOf(const QString &path);

// The text for a file that is not there.
QString missingText();

} // namespace soundcheck
