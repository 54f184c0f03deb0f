#pragma once

#include "library/music.h"

#include <QString>
#include <QStringList>

// The titles of the built-in sounds (user 0) in the reader's language. The
// library stores each with its Chinese title, and keeps it; a reader of
// another language sees the catalogue's name for it, found by the sound's id,
// until the user gives it a title of their own. A sound the user added shows
// what they wrote, always.
namespace builtintitles {

// The seed's title of the built-in sound with that id; empty for any other id.
[[nodiscard]] QString seedTitle(const QString &id);
// The id of every built-in sound, in the seed's order.
[[nodiscard]] QStringList ids();

// Whether the record is a built-in sound that still has its seed's title.
[[nodiscard]] bool isUnrenamed(const Music &music);
// The title a reader sees: that of the interface's language for a built-in
// sound not renamed, the stored one for any other.
[[nodiscard]] QString shownTitle(const Music &music);
// The English name of a built-in sound, whatever the interface's language
// (search finds by it); empty for an id that is not a built-in sound's.
[[nodiscard]] QString englishTitle(const QString &id);

} // namespace builtintitles
