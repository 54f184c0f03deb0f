#pragma once

#include "library/database.h"

#include <QString>

#include <memory>

// Finds the working library file in the user's data folder, copies the seed
// library there on first run and hands out the one connection to it.
class SQLiteHelper
{
public:
    // documentsPath: the folder the working file lives in;
    // resourcesPath: the application's data folder holding the seed file.
    SQLiteHelper(QString documentsPath, QString resourcesPath);

    static QString dbName() { return QStringLiteral("Vornelle"); }

    const QString &documentsPath() const { return m_documentsPath; }
    const QString &resourcesPath() const { return m_resourcesPath; }
    QString seedPath() const;

    // Whether the library can be used; when not, `message` is the console
    // line that says why, for the caller to print before it gives up.
    struct Startup
    {
        enum class Status { Ready, NoSeed };
        Status status = Status::Ready;
        QString message;
        explicit operator bool() const { return status == Status::Ready; }
    };
    // Runs the first-run bootstrap (once) and says whether it left a library
    // to open. A seed that is missing is a packaging fault: there is no
    // library to start from.
    [[nodiscard]] Startup prepare();

    // The working file's path; the first call runs the first-run bootstrap.
    const QString &dbPath();
    // The connection, created (closed) on first use.
    Database &db();

private:
    QString bootstrap();

    QString m_documentsPath;
    QString m_resourcesPath;
    QString m_dbPath;
    Startup m_startup;
    std::unique_ptr<Database> m_db;
};
