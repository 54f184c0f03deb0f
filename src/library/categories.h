#pragma once

#include <QStringList>

// The seventeen fixed sidebar entries. Index 0 is the favourites view; 1 to 16
// are the values a sound's `type` takes.
const QStringList &categoryNames();
