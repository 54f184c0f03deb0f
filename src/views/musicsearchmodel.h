#pragma once

#include "views/musicrowsproxy.h"
#include "views/searchkey.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SearchIndex;

// The sounds of every category that match the search field's text, in the
// store's order: by the title as stored and as shown (see SearchKey for what
// matches), by a built-in sound's English name, and by the beginning of the
// name of the sound's category as the sidebar shows it. Empty while the text is empty.
// It never sorts.
class MusicSearchModel : public MusicRowsProxy
{
    Q_OBJECT
    Q_MOC_INCLUDE("views/searchindex.h")
    QML_ELEMENT

    Q_PROPERTY(SearchIndex *searchIndex READ searchIndex NOTIFY searchIndexChanged)
    // The search field's text as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Whether the text holds anything to search for (more than white space):
    // the board then shows these results instead of a category page.
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit MusicSearchModel(QObject *parent = nullptr);

    SearchIndex *searchIndex() const { return m_index; }
    void setSearchIndex(SearchIndex *index);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isActive() const { return !m_query.isEmpty(); }
    int count() const { return rowCount(); }


signals:
    void searchIndexChanged();
    void textChanged();
    void activeChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // Runs the search again over every record.
    void refilter();
    // Whether a text (a title, a name) matches the query.
    [[nodiscard]] bool matches(const QString &text) const;
    // What matches the query apart from the records' own titles: the
    // categories by name, the built-in sounds by their other names.
    void matchNames();

    QPointer<SearchIndex> m_index;
    QMetaObject::Connection m_keysConnection;
    QString m_text;
    QString m_query; // the text as keys compare it
    quint64 m_queryBuckets = 0;
    // Bit n: category n's name matches.
    quint32 m_matchingCategories = 0;
    // Built-in sounds whose English or shown name matches, by id.
    QSet<QString> m_matchingBuiltIns;
    // The keys of the built-in sounds' names other than their stored titles
    // (English, and the reader's language), by id, made once.
    QList<std::pair<QString, QList<SearchKey>>> m_builtInNames;
};
