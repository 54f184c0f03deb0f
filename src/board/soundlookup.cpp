/*
 * Makes up to three full passes over the library, one per rule, so an id match at the end of the
 * list still beats a title match at its head.
 */
#include "board/soundlookup.h"

#include "board/keycodes.h"

namespace soundlookup {

std::optional<Match> find(const QList<Music> &library, const QString &what)
{
    // Without this an empty text would match a record with an empty title.
    if (what.isEmpty())
        return std::nullopt;
    for (const Music &music : library) {
        if (music.id == what)
            return Match{music, MatchedBy::Id};
    }
    if (keycodes::isKeyName(what)) {
        for (const Music &music : library) {
            if (music.hotkey == what)
                return Match{music, MatchedBy::Hotkey};
        }
    }
    for (const Music &music : library) {
        if (music.title == what)
            return Match{music, MatchedBy::Title};
    }
    return std::nullopt;
}

} // namespace soundlookup
