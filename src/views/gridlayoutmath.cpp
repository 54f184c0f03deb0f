#include "views/gridlayoutmath.h"

#include <algorithm>
#include <cmath>

namespace gridlayout {

double minimumColumnWidth(bool editMode)
{
    return editMode ? 300 : 150;
}

int columnCount(double pageWidth, bool editMode)
{
    const double available = pageWidth - 2 * padding;
    // n columns need n * minimum + (n - 1) * spacing.
    const double fitting = std::floor((available + spacing) / (minimumColumnWidth(editMode) + spacing));
    if (!std::isfinite(fitting))
        return 1;
    return std::max(1, int(std::min(fitting, 10000.0)));
}

double columnWidth(double pageWidth, bool editMode)
{
    const int columns = columnCount(pageWidth, editMode);
    const double available = pageWidth - 2 * padding;
    const double width = (available - (columns - 1) * spacing) / columns;
    // A tile never gets narrower than the minimum: on a page too narrow for one
    // column its right edge is cut off rather than its content squashed.
    return std::max(width, minimumColumnWidth(editMode));
}

} // namespace gridlayout
