#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// The records a tile shows as playing, by id. The player sets them (it starts
// and ends every sound); the views read them beside the records, and hear
// exactly which records changed.
class PlayingMarks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QSet<QString> &ids() const { return m_ids; }
    [[nodiscard]] bool contains(const QString &id) const { return m_ids.contains(id); }
    [[nodiscard]] bool any() const { return !m_ids.isEmpty(); }
    // Marks exactly these records; returns those that lost the mark.
    QSet<QString> set(const QSet<QString> &ids);

signals:
    // These records gained or lost the mark.
    void changed(const QSet<QString> &ids);
    void anyChanged();

private:
    QSet<QString> m_ids;
};
