#pragma once

#include "views/musicrowsproxy.h"

#include <QtQml/qqmlregistration.h>

// The records one category page shows, in the store's order: for the
// favourites page (typeIndex 0) those whose favorite is exactly 1, for any
// other page those whose type equals typeIndex. It never sorts.
class MusicPageModel : public MusicRowsProxy
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit MusicPageModel(QObject *parent = nullptr);

    int typeIndex() const { return m_typeIndex; }
    void setTypeIndex(int typeIndex);
    int count() const { return rowCount(); }

    // This page's row of a record; -1 when the page does not show it.
    Q_INVOKABLE int rowOfId(const QString &id) const;

signals:
    void typeIndexChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_typeIndex = 0;
};
