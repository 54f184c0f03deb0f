#pragma once

#include "library/music.h"

#include <QList>
#include <QString>

#include <optional>

// Which sound a request from outside the window means: the command line,
// D-Bus, a desktop shortcut. The text is only compared with the records in
// memory; it never names a file and never reaches a query.
namespace soundlookup {

enum class MatchedBy { Id, Hotkey, Title };

struct Match
{
    Music music;
    MatchedBy by = MatchedBy::Id;
};

// A record id; else a key name from the key table ("A", "Pad 1") bound to a
// sound; else an exact title. Within each rule the first record in library
// order wins, as a key press picks it. nullopt when nothing matches.
[[nodiscard]] std::optional<Match> find(const QList<Music> &library, const QString &what);

} // namespace soundlookup
