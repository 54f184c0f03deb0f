#pragma once

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement; finalised when it goes out of scope.
class Statement
{
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt *stmt) : m_stmt(stmt) {}

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *handle() const { return m_stmt.get(); }

    // Parameters are numbered from 1, as in SQLite.
    bool bind(int parameter, qint64 value);
    bool bind(int parameter, const QString &value);

    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs the statement to its end; true when it finished without error.
    bool run();

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt *stmt) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

// One connection to the library file. It is created closed; open() opens the
// existing file for reading and writing and never creates one, so a missing
// file stays missing (and is seeded again on the next start).
class Database
{
public:
    explicit Database(QString path);

    const QString &path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }
    bool open();
    sqlite3 *handle() const { return m_db.get(); }

    // How long a statement waits for another connection's lock before it
    // gives up with SQLITE_BUSY.
    static constexpr int defaultBusyTimeoutMs = 250;
    void setBusyTimeout(int ms);

    // An invalid statement when the text does not compile (for example when
    // the table is missing) or the connection is closed.
    Statement prepare(const char *sql) const;
    bool exec(const char *sql) const;
    qint64 changes() const;
    QString lastError() const;
    // SQLite's primary result code of the last failed call (SQLITE_OK when
    // the connection is closed).
    int lastErrorCode() const;
    // True when the last failure was another connection's lock.
    bool lastErrorWasBusy() const;

private:
    struct Closer
    {
        void operator()(sqlite3 *db) const;
    };
    QString m_path;
    std::unique_ptr<sqlite3, Closer> m_db;
};

// Runs a group of statements as one transaction; rolls back unless commit()
// succeeded. Begun inside another transaction, it is a savepoint of that one.
class Transaction
{
public:
    explicit Transaction(const Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    const Database &m_db;
    const bool m_nested;
    bool m_active = false;
};
