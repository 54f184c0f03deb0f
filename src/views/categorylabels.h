#pragma once

#include <QStringList>

// The sidebar's seventeen entries as the reader sees them: the category names
// in the interface language (the stored names stay as they are).
[[nodiscard]] QStringList categoryLabels();
