#pragma once

#include <QHash>
#include <QList>
#include <QString>

class Database;

// Loudness measurements kept in the library file, in a table of their own
// (tb_loudness; tb_music is not touched), one row per sound file: its path,
// size and modification time say which state of the file was measured. Used
// on the library's own connection, on the window's thread: only the
// measuring itself runs elsewhere, so no second connection ever holds a lock
// an edit would wait for.
class LoudnessTable
{
public:
    struct Row
    {
        QString path;
        qint64 size = 0;
        qint64 mtimeMs = 0;
        double loudnessLufs = 0.0;
        double truePeakDbtp = 0.0;
    };

    explicit LoudnessTable(Database &db);

    // Every row by path; brings the board's tables up to date first
    // (library/schema.h). Empty when it cannot be read.
    QHash<QString, Row> readAll();
    // Writes the rows in one transaction, each replacing the row of its path.
    [[nodiscard]] bool save(const QList<Row> &rows);

private:
    bool ready();

    Database &m_db;
    bool m_ready = false;
};
