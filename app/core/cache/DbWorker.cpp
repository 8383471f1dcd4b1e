/*
 * Opens and drives one SQLite connection through Qt SQL under its own connection name, turning
 * each refusal into a DbError that carries the driver's message. open makes the folder and an
 * owner-only file before the driver sees the path. prepare, exec and run then work only on that
 * connection.
 */
#include "core/cache/DbWorker.h"

#include "core/cache/DbError.h"
#include "core/cache/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace vexlo {

namespace {

[[noreturn]] void fail(const char *what, const QSqlError &error)
{
    throw DbError(std::string(what) + ": " + error.text().toStdString());
}

} // namespace

DbWorker::DbWorker(QString file, QString connectionName)
    : m_file(std::move(file)), m_connectionName(std::move(connectionName))
{
}

DbWorker::~DbWorker()
{
    // Nothing to release when open never added the connection.
    if (!m_db.isValid())
        return;
    m_db.close();
    // Dropping this handle first leaves no QSqlDatabase of the connection alive when
    // removeDatabase runs.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void DbWorker::open()
{
    const QFileInfo info(m_file);
    if (!makePrivateFolder(info.absolutePath()))
        throw DbError("cannot create the database folder");
    if (!info.exists()) {
        // The cache holds mail: only the owner may read it. SQLite gives its journal the same mode.
        QFile file(m_file);
        // A failed create is ignored here; the driver's open then reports any real problem.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            file.close();
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_file);
    if (!m_db.open())
        fail("open", m_db.lastError());
}

QSqlQuery DbWorker::prepare(const QString &sql)
{
    QSqlQuery query(m_db);
    // Forward-only lets the driver skip keeping rows already read.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail("prepare", query.lastError());
    return query;
}

void DbWorker::exec(QSqlQuery &query, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // The driver binds a null QString as NULL; a text value here is always text, if empty.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.bindValue(int(i), nullText ? QVariant(QStringLiteral("")) : value);
    }
    // The observer runs before execution, so statements that then fail are counted too.
    if (m_observer)
        m_observer(query.lastQuery(), int(values.size()));
    if (!query.exec())
        fail("exec", query.lastError());
}

QSqlQuery DbWorker::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepare(sql);
    exec(query, values);
    return query;
}

} // namespace vexlo
