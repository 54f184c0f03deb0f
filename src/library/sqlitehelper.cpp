/*
 * Locates the working library, creates it from the seed when it is absent, and opens the way to it
 * on demand. prepare(), dbPath() and db() all lead to bootstrap(), which runs once and leaves its
 * verdict in m_startup. Call prepare() before using db(), since db() hands out a connection object
 * even when there was no seed.
 */
#include "library/sqlitehelper.h"

#include "common/console.h"

#include "common/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// Copies the seed next to the working path and renames it into place, so an
// interrupted copy never leaves a partial working file behind.
bool copyAtomically(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString() + QStringLiteral(": ") + from;
        return false;
    }
    // A fresh file renamed over the name: a dangling symlink left under it
    // is replaced, not followed to wherever it points.
    safefile::Writer writer(to);
    if (!writer.isOpen()) {
        *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + to;
        return false;
    }
    QFile &target = writer.file();
    while (!source.atEnd()) {
        // Reads at most 65536 bytes at a time: a seed of 100000 bytes takes two rounds, of 65536
        // and 34464.
        const QByteArray chunk = source.read(1 << 16);
        // An empty chunk alone may just be the end of the file; only with an error set does it
        // mean that reading failed.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            *error = source.errorString() + QStringLiteral(": ") + from;
            return false;
        }
        if (target.write(chunk) != chunk.size())
            break;
    }
    if (!writer.commit()) {
        *error = QStringLiteral("cannot write: ") + to;
        return false;
    }
    return true;
}

} // namespace

SQLiteHelper::SQLiteHelper(QString documentsPath, QString resourcesPath)
    : m_documentsPath(std::move(documentsPath)), m_resourcesPath(std::move(resourcesPath))
{
}

QString SQLiteHelper::seedPath() const
{
    return QDir(m_resourcesPath).filePath(dbName() + QStringLiteral(".db"));
}

SQLiteHelper::Startup SQLiteHelper::prepare()
{
    // Called for its effect: the first call runs bootstrap(), which fills m_startup.
    dbPath();
    return m_startup;
}

const QString &SQLiteHelper::dbPath()
{
    // An empty path marks that bootstrap() has not run. It returns a path even without a seed, so
    // it is not repeated.
    if (m_dbPath.isEmpty())
        m_dbPath = bootstrap();
    return m_dbPath;
}

Database &SQLiteHelper::db()
{
    if (!m_db)
        m_db = std::make_unique<Database>(dbPath());
    return *m_db;
}

QString SQLiteHelper::bootstrap()
{
    const QString dbPath = QDir(m_documentsPath).filePath(dbName() + QStringLiteral(".db"));
    // Any existing file is kept as it is, so the user's library is not overwritten by the seed. A
    // dangling link counts as missing.
    if (!QFileInfo::exists(dbPath)) {
        console::line(QStringLiteral("数据库不存在：") + dbPath);
        if (!QFileInfo::exists(m_documentsPath) && !QDir().mkpath(m_documentsPath))
            console::line(QStringLiteral("创建Document下的软件目录出错：")
                          + QStringLiteral("cannot create folder ") + m_documentsPath);
        const QString seed = seedPath();
        if (!QFileInfo(seed).isFile()) {
            m_startup = {Startup::Status::NoSeed, QStringLiteral("找不到自带的音效库: ") + seed};
            return dbPath;
        }
        QString error;
        if (!copyAtomically(seed, dbPath, &error))
            console::line(error);
    }
    console::line(QStringLiteral("数据库路径: ") + dbPath);
    return dbPath;
}
