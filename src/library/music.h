#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

struct sqlite3_stmt;

// One sound of the board: one row of tb_music plus two in-memory flags.
struct Music
{
    QString id;
    bool isChecked = false;
    bool isPlaying = false;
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

    friend bool operator==(const Music &, const Music &) = default;
};

size_t qHash(const Music &music, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(Music)
