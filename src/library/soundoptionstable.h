#pragma once

#include "library/soundoptions.h"

#include <QHash>
#include <QString>

class Database;

// Each sound's options in a table of the board's own (tb_sound_options, one
// row per record id that has other than the default options; a record's row
// goes with it). Used on the library's own connection, on the window's
// thread, like LoudnessTable.
class SoundOptionsTable
{
public:
    explicit SoundOptionsTable(Database &db);

    // Brings the board's tables up to date (library/schema.h); false when
    // the library cannot hold them. The other calls do it themselves; call
    // it first when setOptions() is to join a transaction of the caller's
    // (the upgrade runs a transaction of its own).
    [[nodiscard]] bool ready();

    // The default options when the sound has none stored (or they cannot be
    // read). What is read is normalised: a row written by hand is clamped.
    [[nodiscard]] SoundOptions optionsFor(const QString &id);
    // Every stored row by record id.
    [[nodiscard]] QHash<QString, SoundOptions> readAll();
    // Stores the options of one sound, replacing what it had (the default
    // options remove its row). Values out of range are clamped; a set that
    // cannot be made valid (SoundOptions::normalise()) is refused and
    // nothing is written. Runs as one savepoint, so inside the caller's
    // transaction it is part of it.
    [[nodiscard]] bool setOptions(const QString &id, const SoundOptions &options);
    [[nodiscard]] bool remove(const QString &id);

    // Why the last setOptions() refused, when it was the values.
    const QString &lastRefusal() const { return m_lastRefusal; }

private:
    Database &m_db;
    bool m_ready = false;
    QString m_lastRefusal;
};
