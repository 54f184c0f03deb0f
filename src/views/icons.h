#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The views name their icons by symbol name ("star.fill", "trash", ...). This
// is the one place that turns a name into a glyph of the bundled icon font, so
// every icon is a text glyph: drawn in any colour, crisp at any scale.
namespace icons {

// Every symbol name the views use, in a fixed order.
const QStringList &symbolNames();
// The glyph for a symbol name; an empty string for a name that is not mapped.
QString glyph(const QString &symbolName);
// Whether the glyph is drawn flipped left to right to match the symbol.
bool isMirrored(const QString &symbolName);
// The sidebar's icon for a category row: the favourites entry gets a star,
// every sound category a note.
QString categorySymbol(int categoryIndex);
// Registers the bundled icon font (once per process) and returns its family;
// empty when the font cannot be loaded.
QString fontFamily();

} // namespace icons

// QML face of the mapping above: Icons.glyph("plus"), Icons.family.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString family READ family CONSTANT)

public:
    explicit Icons(QObject *parent = nullptr);

    QString family() const { return icons::fontFamily(); }
    Q_INVOKABLE QString glyph(const QString &symbolName) const { return icons::glyph(symbolName); }
    Q_INVOKABLE bool isMirrored(const QString &symbolName) const
    {
        return icons::isMirrored(symbolName);
    }
    Q_INVOKABLE QString categorySymbol(int categoryIndex) const
    {
        return icons::categorySymbol(categoryIndex);
    }
};
