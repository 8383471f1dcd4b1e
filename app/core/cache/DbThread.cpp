#include "core/cache/DbThread.h"

namespace vexlo {

DbThread::DbThread(const QString &file, const QString &connectionName)
    : m_worker(new DbWorker(file, connectionName))
{
    m_thread.setObjectName(QStringLiteral("vexlo-db"));
    m_worker->moveToThread(&m_thread);
    // The worker closes its connection on its own thread as the thread ends.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

DbThread::~DbThread()
{
    // Queued behind the jobs already posted.
    QMetaObject::invokeMethod(m_worker, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

} // namespace vexlo
