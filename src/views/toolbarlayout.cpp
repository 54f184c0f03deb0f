#include "views/toolbarlayout.h"

namespace toolbarlayout {

int actionsShown(double room, const QList<double> &widths, double overflowWidth, double spacing)
{
    double all = 0;
    for (const double width : widths)
        all += width + spacing;
    if (all <= room)
        return int(widths.size());
    // Not all of them: the overflow button comes last, and the actions that
    // still fit before it stay.
    double left = room - overflowWidth - spacing;
    int shown = 0;
    for (const double width : widths) {
        if (width + spacing > left)
            break;
        left -= width + spacing;
        ++shown;
    }
    return shown;
}

} // namespace toolbarlayout

int ToolBarLayout::actionsShown(double room, const QVariantList &widths, double overflowWidth,
                                double spacing) const
{
    QList<double> list;
    list.reserve(widths.size());
    for (const QVariant &width : widths)
        list.append(width.toDouble());
    return toolbarlayout::actionsShown(room, list, overflowWidth, spacing);
}
