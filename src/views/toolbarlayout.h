#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Which of the toolbar's actions fit beside what always stays (the sidebar
// toggle, the title, the search field, the stop button): the others go into
// the overflow menu, whose button then takes room too.
namespace toolbarlayout {

// room: the width left for the actions; widths: each action's width, the
// one to keep longest first; spacing: the gap after each item. The number
// of actions, from the first, that stay on the toolbar.
[[nodiscard]] int actionsShown(double room, const QList<double> &widths, double overflowWidth,
                               double spacing);

} // namespace toolbarlayout

class ToolBarLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ToolBarLayout(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE int actionsShown(double room, const QVariantList &widths, double overflowWidth,
                                 double spacing) const;
};
