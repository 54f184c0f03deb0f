/*
 * Translates each stored category name under the "Category" context, keeping the order so indexes
 * match those of categoryNames().
 */
#include "views/categorylabels.h"

#include "library/categories.h"

#include <QCoreApplication>

QStringList categoryLabels()
{
    QStringList labels;
    labels.reserve(categoryNames().size());
    for (const QString &name : categoryNames())
        labels.append(QCoreApplication::translate("Category", name.toUtf8().constData()));
    return labels;
}
