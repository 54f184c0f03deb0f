#pragma once

#include "database.h"

#include <QString>

#include <optional>

// Loudness measurements kept in the library file, in a table of their own
// (tb_loudness; tb_music is not touched), one row per sound file, keyed by
// its path, size and modification time: a row whose file has changed since
// is not found, and the new measurement replaces it. Opens a connection of
// its own on first use: one object serves one thread.
class LoudnessTable
{
public:
    struct Row
    {
        double loudnessLufs = 0.0;
        double truePeakDbtp = 0.0;
    };

    explicit LoudnessTable(QString libraryPath);

    // The measurement of the file as it is now; nothing when it was never
    // measured, was measured before it changed, or the table cannot be read.
    std::optional<Row> find(const QString &path, qint64 size, qint64 mtimeMs);
    [[nodiscard]] bool save(const QString &path, qint64 size, qint64 mtimeMs, const Row &row);

private:
    bool ready();

    Database m_db;
    bool m_ready = false;
};
