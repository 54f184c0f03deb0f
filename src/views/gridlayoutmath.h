#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Geometry of a category page's tile grid: as many equal columns as fit at the
// minimum column width (wider in edit mode, where tiles carry their action
// icons), never fewer than one, with fixed gaps and padding.
namespace gridlayout {

inline constexpr double padding = 20;  // around the grid, all four sides
inline constexpr double spacing = 16;  // between columns and between rows
inline constexpr double tileHeight = 80;

double minimumColumnWidth(bool editMode);
// pageWidth: the whole page, padding included.
int columnCount(double pageWidth, bool editMode);
// The width of one tile; the columns and their gaps fill the padded width.
double columnWidth(double pageWidth, bool editMode);

} // namespace gridlayout

class GridLayoutMath : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(double padding READ padding CONSTANT)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double tileHeight READ tileHeight CONSTANT)

public:
    explicit GridLayoutMath(QObject *parent = nullptr) : QObject(parent) {}

    double padding() const { return gridlayout::padding; }
    double spacing() const { return gridlayout::spacing; }
    double tileHeight() const { return gridlayout::tileHeight; }

    Q_INVOKABLE int columnCount(double pageWidth, bool editMode) const
    {
        return gridlayout::columnCount(pageWidth, editMode);
    }
    Q_INVOKABLE double columnWidth(double pageWidth, bool editMode) const
    {
        return gridlayout::columnWidth(pageWidth, editMode);
    }
};
