#pragma once

#include "core/cache/MailStore.h"
#include "support/Await.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <QCoro/QCoroTask>

namespace vexlo::test {

// A second connection, on the test's own thread, to the file a MailStore uses: to look at
// the stored columns, to fill it in bulk, and to break it.
class CacheFile {
public:
    explicit CacheFile(const QString &path)
    {
        static int opened = 0;
        m_name = QStringLiteral("test.cachefile.%1").arg(++opened);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open the cache file for the test");
    }
    ~CacheFile()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    CacheFile(const CacheFile &) = delete;
    CacheFile &operator=(const CacheFile &) = delete;

    // The first column of the first row, or an invalid value when there is no row.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = run(sql, values);
        return query.next() ? query.value(0) : QVariant();
    }
    qint64 count(const QString &table, const QString &where = QString(), const QVariantList &values = {})
    {
        const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
        return value(QStringLiteral("SELECT count(*) FROM ") + table + condition, values).toLongLong();
    }
    void exec(const QString &sql, const QVariantList &values = {}) { run(sql, values); }
    // One statement per list of values, in one transaction.
    void execMany(const QString &sql, const QList<QVariantList> &rows)
    {
        QSqlDatabase db = QSqlDatabase::database(m_name);
        db.transaction();
        for (const QVariantList &row : rows)
            run(sql, row);
        db.commit();
    }
    // Every row of a table, each as its columns joined by "|", in the order of `orderBy`.
    QStringList rows(const QString &table, const QString &orderBy)
    {
        QSqlQuery query = run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + orderBy);
        QStringList found;
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i)
                columns.append(query.value(i).toString());
            found.append(columns.join(u'|'));
        }
        return found;
    }
    QStringList schemaNames()
    {
        QSqlQuery query = run(QStringLiteral("SELECT name FROM sqlite_master "
                                             "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
        QStringList names;
        while (query.next())
            names.append(query.value(0).toString());
        return names;
    }

private:
    QSqlQuery run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.prepare(sql))
            qFatal("test query refused: %s", qPrintable(query.lastError().text()));
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values.at(i));
        if (!query.exec())
            qFatal("test query failed: %s", qPrintable(query.lastError().text()));
        return query;
    }

    QString m_name;
};

// A message-row object as the mail service sends it.
inline QJsonObject summary(const QJsonValue &uid, const QJsonValue &date = QJsonValue(QJsonValue::Undefined),
                           const QString &subject = QString())
{
    QJsonObject row{{QStringLiteral("folder_id"), QStringLiteral("INBOX")},
                    {QStringLiteral("subject"), subject.isEmpty() ? QStringLiteral("Hello") : subject},
                    {QStringLiteral("snippet"), QStringLiteral("A few words of the message")},
                    {QStringLiteral("is_unread"), true}};
    if (!uid.isUndefined())
        row.insert(QStringLiteral("uid"), uid);
    if (!date.isUndefined())
        row.insert(QStringLiteral("date"), date);
    return row;
}

} // namespace vexlo::test
