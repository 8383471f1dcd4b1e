#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

namespace vexlo {

// Lives on its database thread and owns the one SQLite connection of a file. Every method
// runs on that thread and throws DbError when SQLite refuses. Values only ever reach SQLite
// as bound parameters: the statement texts are fixed by the caller's code.
class DbWorker : public QObject {
    Q_OBJECT
public:
    // Sees every executed statement with the number of values bound to it (tests, benchmarks).
    using Observer = std::function<void(const QString &sql, int boundValues)>;

    DbWorker(QString file, QString connectionName);
    ~DbWorker() override;

    // Opens the file, creating it and its folder (both for the owner only) when missing.
    void open();

    QSqlDatabase &database() { return m_db; }

    // A statement prepared for repeated execution.
    QSqlQuery prepare(const QString &sql);
    // Binds `values` in order to the statement's "?" placeholders and executes it.
    void exec(QSqlQuery &query, const QVariantList &values);
    // Prepares and executes one statement.
    QSqlQuery run(const QString &sql, const QVariantList &values = {});

    void setObserver(Observer observer) { m_observer = std::move(observer); }

private:
    QString m_file;
    QString m_connectionName;
    QSqlDatabase m_db;
    Observer m_observer;
};

} // namespace vexlo
