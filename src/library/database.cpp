#include "library/database.h"

#include "common/safefile.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>

void Statement::Finalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

bool Statement::bind(int parameter, qint64 value)
{
    return m_stmt && sqlite3_bind_int64(m_stmt.get(), parameter, value) == SQLITE_OK;
}

bool Statement::bind(int parameter, const QString &value)
{
    if (!m_stmt)
        return false;
    const QByteArray utf8 = value.toUtf8();
    // The size is in bytes, not characters. SQLITE_TRANSIENT makes SQLite copy the text, since
    // utf8 is gone when this returns. A null QString is stored as empty text, not as NULL.
    return sqlite3_bind_text(m_stmt.get(), parameter, utf8.constData(), int(utf8.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

int Statement::step()
{
    return m_stmt ? sqlite3_step(m_stmt.get()) : SQLITE_MISUSE;
}

bool Statement::run()
{
    int rc;
    // Rows are discarded; only the way the statement ends counts.
    while ((rc = step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

void Database::Closer::operator()(sqlite3 *db) const
{
    // The v2 form lets a Statement outlive its Database: SQLite puts off the real close until the
    // last statement is finalised.
    sqlite3_close_v2(db);
}

Database::Database(QString path) : m_path(std::move(path)) {}

bool Database::open()
{
    if (m_db)
        return true;
    sqlite3 *raw = nullptr;
    const QByteArray path = m_path.toUtf8();
    // SQLite would open a named pipe or a device under the name and wait on
    // it; only a regular file (a symlink to one too) is a library.
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    // Nor does it look at what is under the names of its journals (beside
    // the file a symlinked library points to) before it opens them: a pipe
    // there would hold it in open(), a link or a folder would fail every
    // read. Only a regular file under one of them can be a journal SQLite
    // wrote.
    const QString real = QFileInfo(m_path).canonicalFilePath();
    for (const char *journal : {"-journal", "-wal", "-shm"}) {
        if (!safefile::setAsideUnlessRegular((real.isEmpty() ? m_path : real) +
                                                 QLatin1String(journal),
                                             "the library is opened without it"))
            return false;
    }
    // One connection, used on the window's thread only: SQLite need not lock
    // it around every call (a library of 100,000 records is read in a
    // million calls).
    const int rc = sqlite3_open_v2(path.constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK)
        return false;
    // Short enough not to freeze the window, long enough to ride out another
    // process's brief write.
    sqlite3_busy_timeout(db.get(), defaultBusyTimeoutMs);
    m_db = std::move(db);
    return true;
}

Statement Database::prepare(const char *sql) const
{
    if (!m_db)
        return {};
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(stmt);
}

bool Database::exec(const char *sql) const
{
    return m_db && sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 Database::changes() const
{
    return m_db ? sqlite3_changes64(m_db.get()) : 0;
}

void Database::setBusyTimeout(int ms)
{
    // Has no effect before open(), which sets the default itself.
    if (m_db)
        sqlite3_busy_timeout(m_db.get(), ms);
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get())) : QString();
}

int Database::lastErrorCode() const
{
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    return m_db ? (sqlite3_errcode(m_db.get()) & 0xff) : SQLITE_OK;
}

bool Database::lastErrorWasBusy() const
{
    const int code = lastErrorCode();
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

Transaction::Transaction(const Database &db)
    : m_db(db), m_nested(db.handle() && sqlite3_get_autocommit(db.handle()) == 0)
{
    // Inside a caller's transaction (a save that writes more than one table),
    // this one is a savepoint of it: it ends with the caller's, and rolling
    // it back leaves the caller free to roll back the rest.
    m_active = m_db.exec(m_nested ? "savepoint nested" : "begin immediate");
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    if (m_nested) {
        m_db.exec("rollback to nested");
        m_db.exec("release nested");
    } else {
        m_db.exec("rollback");
    }
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!m_db.exec(m_nested ? "release nested" : "commit"))
        return false;
    m_active = false;
    return true;
}
