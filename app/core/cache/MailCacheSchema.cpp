/*
 * Creates the mail cache tables in a new file and stamps SQLite's user_version with the schema
 * version. ensure reads the stored version and returns at once when it matches. Otherwise it
 * creates the tables, but only when the stored version is 0, and writes the version, all in one
 * transaction.
 */
#include "core/cache/MailCacheSchema.h"

#include "core/cache/DbTransaction.h"
#include "core/cache/DbWorker.h"

#include <QStringList>

namespace vexlo {

namespace {

const QStringList &creation()
{
    // Rows are keyed by account and id for folders, and by account, folder and uid for messages
    // and bodies. messages_order follows the newest-first reads, and bodies_age orders an
    // account's bodies by fetch time.
    static const QStringList statements{
        QStringLiteral("CREATE TABLE folders ("
                       "account TEXT NOT NULL, id TEXT NOT NULL, position INTEGER NOT NULL, "
                       "json TEXT NOT NULL, PRIMARY KEY (account, id))"),
        QStringLiteral("CREATE TABLE messages ("
                       "account TEXT NOT NULL, folder TEXT NOT NULL, uid INTEGER NOT NULL, "
                       "date_ms INTEGER NOT NULL, json TEXT NOT NULL, "
                       "PRIMARY KEY (account, folder, uid))"),
        QStringLiteral("CREATE INDEX messages_order ON messages (account, folder, date_ms DESC, uid DESC)"),
        QStringLiteral("CREATE TABLE bodies ("
                       "account TEXT NOT NULL, folder TEXT NOT NULL, uid INTEGER NOT NULL, "
                       "fetched_ms INTEGER NOT NULL, json TEXT NOT NULL, "
                       "PRIMARY KEY (account, folder, uid))"),
        QStringLiteral("CREATE INDEX bodies_age ON bodies (account, fetched_ms)"),
    };
    return statements;
}

} // namespace

void MailCacheSchema::ensure(DbWorker &db)
{
    QSqlQuery read = db.run(QStringLiteral("PRAGMA user_version"));
    // A missing row counts as version 0.
    const int stored = read.next() ? read.value(0).toInt() : 0;
    // Releases the read statement before the transaction begins.
    read.finish();
    if (stored == version)
        return;
    DbTransaction transaction(db);
    // A stored version other than 0 or 1 gets no tables, only the version rewritten.
    if (stored == 0) {
        for (const QString &statement : creation())
            db.run(statement);
    }
    // The version is a constant of this code, not a value from outside.
    db.run(QStringLiteral("PRAGMA user_version = %1").arg(version));
    // If any statement threw before this point, the rollback leaves the version at 0, so the next
    // open tries again.
    transaction.commit();
}

} // namespace vexlo
