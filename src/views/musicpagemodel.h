#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class Store;

// The records one category page shows, in the store's order: for the
// favourites page (typeIndex 0) those whose favorite is exactly 1, for any
// other page those whose type equals typeIndex. It never sorts.
class MusicPageModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_MOC_INCLUDE("library/store.h")
    QML_ELEMENT

    Q_PROPERTY(Store *store READ store NOTIFY storeChanged)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit MusicPageModel(QObject *parent = nullptr);

    Store *store() const { return m_store; }
    void setStore(Store *store);
    int typeIndex() const { return m_typeIndex; }
    void setTypeIndex(int typeIndex);
    int count() const { return rowCount(); }

    // The record id on a row of this page; empty for a row that is not there.
    Q_INVOKABLE QString musicIdAt(int row) const;
    // This page's row of a record; -1 when the page does not show it.
    Q_INVOKABLE int rowOfId(const QString &id) const;

    // A built-in sound's title in the reader's language (see builtintitles).
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void storeChanged();
    void typeIndexChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QPointer<Store> m_store;
    int m_typeIndex = 0;
};
