#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

struct sqlite3_stmt;

// One sound of the board: one row of tb_music.
struct Music
{
    QString id;
    qint64 type = 0;
    qint64 index = 0;
    QString title;
    QString hotkey;
    QString src;
    QString backcolor;
    QString forecolor;
    qint64 favorite = 0;
    qint64 user = 0;

    // Builds a record from a result row of "select * from tb_music", looking
    // columns up by name. NULL texts become empty, NULL numbers 0.
    static Music fromRow(sqlite3_stmt *row);

    // Reads the records of one query row by row: finds the columns once, and
    // lets records share the text of colours already read (a library uses a
    // handful of colours, so a large one would otherwise hold each of them
    // tens of thousands of times).
    class Reader
    {
    public:
        explicit Reader(sqlite3_stmt *query);
        [[nodiscard]] Music read() const;
        // Whether the row's category and position are stored as whole
        // numbers (not NULL, text or anything else).
        [[nodiscard]] bool positionIsWholeNumbers() const;

    private:
        QString sharedColour(int column) const;

        sqlite3_stmt *m_query;
        int m_id = -1, m_type = -1, m_index = -1, m_title = -1, m_hotkey = -1, m_src = -1,
            m_backcolor = -1, m_forecolor = -1, m_favorite = -1, m_user = -1;
        mutable QList<std::pair<QByteArray, QString>> m_colours; // as stored, as read
    };

    friend bool operator==(const Music &, const Music &) = default;
};

size_t qHash(const Music &music, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(Music)
// Its members move by their bytes alone: a growing list moves records without
// touching each string's count.
Q_DECLARE_TYPEINFO(Music, Q_RELOCATABLE_TYPE);
