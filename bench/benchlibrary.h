#pragma once

#include <QString>

#include <sqlite3.h>

// A generated library of `size` sounds spread over the sixteen categories,
// every fourth a favourite, written to `path` (which must not exist yet).
// The last sound written is also the last in library order; `lastId` and
// `lastHotkey` name it and bind it to a key, for the longest hotkey search.
inline bool writeBenchLibrary(const QString &path, int size, const char *lastId = nullptr,
                              const char *lastHotkey = "")
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db,
                           "create table tb_music (type integer, id text unique, [index] integer, "
                           "title text, hotkey text, src text not null, backcolor text, "
                           "forecolor text, favorite integer, user integer); begin;",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    static const char *const colours[] = {"#FECF0F", "#F4862A", "#E8589A", "#2FB344",
                                          "#1B6FD1", "#24A8A0", "#7A3A22", "#6D2E9E"};
    sqlite3_stmt *insert = nullptr;
    ok = ok
        && sqlite3_prepare_v2(db, "insert into tb_music values (?,?,?,?,?,?,?,?,?,0)", -1,
                              &insert, nullptr)
            == SQLITE_OK;
    for (int i = 0; ok && i < size; ++i) {
        const bool last = i == size - 1;
        const QByteArray id =
            last && lastId ? QByteArray(lastId) : QByteArray("BENCH-") + QByteArray::number(i);
        const QByteArray title = QStringLiteral("音效 %1").arg(i).toUtf8();
        const QByteArray src = QByteArray("sound") + QByteArray::number(i) + ".ogg";
        sqlite3_bind_int(insert, 1, 1 + i % 16);
        sqlite3_bind_text(insert, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, i + 1);
        sqlite3_bind_text(insert, 4, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, last ? lastHotkey : "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, src.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, colours[i % 8], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, i % 3 ? "#000000" : "#FFFFFF", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 9, i % 4 == 0);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
