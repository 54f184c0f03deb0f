#pragma once

#include "library/music.h"

#include <QColor>
#include <QList>

// The colours a new sound starts with: those of its category, so an added
// tile sits among the category's own (yellows with yellows, blues with
// blues), with text that reads well on it.
namespace categorypalette {

struct Colours
{
    QColor back;
    QColor fore;
    bool operator==(const Colours &) const = default;
};

// The least contrast the text of a new sound keeps against its tile (the
// usual rule for small text).
constexpr double minTextContrast = 4.5;

// For a category without a sound to take colours from: a mid blue that
// takes white text at more than 4.5:1.
inline const Colours fallback{QColor(0x2E, 0x6D, 0xB4), QColor(Qt::white)};

// The category's palette: the distinct colours of its built-in sounds in
// their order, or of its own sounds when it has no built-in one.
[[nodiscard]] QList<Colours> paletteOf(const QList<Music> &library, qint64 type);

// The colours for a sound about to join the category that already holds
// the library's sounds plus `added` more: the palette's next entry in turn,
// so several new sounds differ; its text made readable.
[[nodiscard]] Colours forNewSound(const QList<Music> &library, qint64 type, qsizetype added = 0);

// `preferred` when it reads on `back` at minTextContrast or better; else
// black or white, whichever reads better.
[[nodiscard]] QColor readableInk(const QColor &back, const QColor &preferred);

} // namespace categorypalette
