/*
 * Ties one SQLite transaction to a scope: it begins in the constructor and is rolled back by the
 * destructor unless commit succeeded.
 */
#include "core/cache/DbTransaction.h"

#include "core/cache/DbError.h"
#include "core/cache/DbWorker.h"

#include <QSqlError>

namespace vexlo {

DbTransaction::DbTransaction(DbWorker &worker) : m_worker(worker)
{
    if (!m_worker.database().transaction())
        throw DbError("begin: " + m_worker.database().lastError().text().toStdString());
    // Set only after a successful begin, so a failed begin never triggers a rollback. A failed
    // commit leaves it true, so the destructor rolls back.
    m_open = true;
}

DbTransaction::~DbTransaction()
{
    if (m_open)
        m_worker.database().rollback();
}

void DbTransaction::commit()
{
    if (!m_worker.database().commit())
        throw DbError("commit: " + m_worker.database().lastError().text().toStdString());
    m_open = false;
}

} // namespace vexlo
