#pragma once

#include <QColor>
#include <QString>

// Tile colours are stored as "#RRGGBB" text. Reading also takes "#RGB",
// "#AARRGGBB" and unprefixed forms; text that cannot be read gives a fixed,
// nearly transparent black rather than failing.
QColor colorFromHex(const QString &text);

// Writes "#RRGGBB" (upper case, no opacity). Components are truncated, not
// rounded, so every text written reads back to the same text.
QString hexFromColor(const QColor &color);
