/*
 * Derives the starting colours of a new sound from the sounds its category already holds.
 * forNewSound() takes the palette from paletteOf(), steps through it by how many sounds the
 * category has, and passes the pick to readableInk(), which may replace the text colour. All of it
 * works on the library passed in and keeps no state between calls.
 */
#include "views/categorypalette.h"

#include "views/colorcodec.h"
#include "views/tilelook.h"

#include <algorithm>

namespace categorypalette {

namespace {

QList<Colours> distinctColours(const QList<Music> &library, qint64 type, bool builtInOnly)
{
    QList<const Music *> members;
    for (const Music &music : library) {
        if (music.type == type && (!builtInOnly || music.user == 0))
            members.append(&music);
    }
    // Stable, so sounds sharing an index keep their library order and the palette comes out the
    // same each time.
    std::stable_sort(members.begin(), members.end(),
                     [](const Music *a, const Music *b) { return a->index < b->index; });
    QList<Colours> palette;
    for (const Music *music : members) {
        const Colours colours{colorFromHex(music->backcolor), colorFromHex(music->forecolor)};
        if (colours.back.isValid() && colours.fore.isValid() && !palette.contains(colours))
            palette.append(colours);
    }
    return palette;
}

} // namespace

QList<Colours> paletteOf(const QList<Music> &library, qint64 type)
{
    QList<Colours> palette = distinctColours(library, type, true);
    return palette.isEmpty() ? distinctColours(library, type, false) : palette;
}

Colours forNewSound(const QList<Music> &library, qint64 type, qsizetype added)
{
    const QList<Colours> palette = paletteOf(library, type);
    if (palette.isEmpty())
        return fallback;
    const qsizetype held = std::count_if(library.begin(), library.end(),
                                         [type](const Music &music) { return music.type == type; });
    // With 7 sounds held and 3 palette entries, added 0 picks entry 1 and added 1 picks entry 2.
    // An empty palette has returned above, so the modulo never divides by zero.
    const Colours picked = palette.at((held + added) % palette.size());
    return {picked.back, readableInk(picked.back, picked.fore)};
}

QColor readableInk(const QColor &back, const QColor &preferred)
{
    if (tilelook::contrastRatio(back, preferred) >= minTextContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return tilelook::contrastRatio(back, black) >= tilelook::contrastRatio(back, white) ? black
                                                                                         : white;
}

} // namespace categorypalette
