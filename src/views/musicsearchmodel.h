#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class SearchIndex;
class Store;

// The sounds of every category whose title matches the search field's text,
// in the store's order (see SearchKey for what matches). Empty while the
// text is empty. It never sorts.
class MusicSearchModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_MOC_INCLUDE("library/store.h")
    Q_MOC_INCLUDE("views/searchindex.h")
    QML_ELEMENT

    Q_PROPERTY(Store *store READ store NOTIFY storeChanged)
    Q_PROPERTY(SearchIndex *searchIndex READ searchIndex NOTIFY searchIndexChanged)
    // The search field's text as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Whether the text holds anything to search for (more than white space):
    // the board then shows these results instead of a category page.
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit MusicSearchModel(QObject *parent = nullptr);

    Store *store() const { return m_store; }
    void setStore(Store *store);
    SearchIndex *searchIndex() const { return m_index; }
    void setSearchIndex(SearchIndex *index);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isActive() const { return !m_query.isEmpty(); }
    int count() const { return rowCount(); }

    // The record id on a row of the results; empty for a row that is not there.
    Q_INVOKABLE QString musicIdAt(int row) const;

signals:
    void storeChanged();
    void searchIndexChanged();
    void textChanged();
    void activeChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // Runs the search again over every record.
    void refilter();

    QPointer<Store> m_store;
    QPointer<SearchIndex> m_index;
    QMetaObject::Connection m_keysConnection;
    QString m_text;
    QString m_query; // the text as keys compare it
    quint64 m_queryBuckets = 0;
};
