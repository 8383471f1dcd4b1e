#pragma once

#include "core/cache/DbLog.h"
#include "core/cache/DbWorker.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>

namespace vexlo {

// A thread of its own holding one DbWorker, so that the window never waits on the disk.
// Jobs run one after another in the order they were posted; each hands back its result
// through a future that can be awaited on the event loop.
class DbThread {
public:
    DbThread(const QString &file, const QString &connectionName);
    // Lets the jobs already posted finish, then closes the connection and ends the thread.
    ~DbThread();

    DbThread(const DbThread &) = delete;
    DbThread &operator=(const DbThread &) = delete;

    // Runs `job` on the database thread. When it throws (or never gets to run), the failure
    // is logged with `what` and the future gives `fallback` instead: the caller goes on
    // without the database. `what` must be a literal.
    template <class T>
    QFuture<T> post(const char *what, T fallback, std::function<T(DbWorker &)> job)
    {
        auto delivery = std::make_shared<Delivery<T>>(std::move(fallback));
        QFuture<T> future = delivery->promise.future();
        DbWorker *worker = m_worker;
        QMetaObject::invokeMethod(
            worker,
            [worker, what, delivery, job = std::move(job)] {
                try {
                    delivery->deliver(job(*worker));
                } catch (const std::exception &error) {
                    qCWarning(lcDb).nospace() << "mail cache: " << what << " failed: " << error.what();
                    delivery->giveFallback();
                } catch (...) {
                    qCWarning(lcDb).nospace() << "mail cache: " << what << " failed";
                    delivery->giveFallback();
                }
            },
            Qt::QueuedConnection);
        return future;
    }

private:
    // Settles the promise exactly once: with the job's result, or with the fallback when the
    // job failed or was dropped unrun.
    template <class T>
    struct Delivery {
        explicit Delivery(T fallbackValue) : fallback(std::move(fallbackValue)) { promise.start(); }
        ~Delivery() { giveFallback(); }
        void giveFallback()
        {
            if (!settled)
                deliver(std::move(fallback));
        }
        void deliver(T value)
        {
            settled = true;
            promise.addResult(std::move(value));
            promise.finish();
        }
        QPromise<T> promise;
        T fallback;
        bool settled = false;
    };

    QThread m_thread;
    DbWorker *m_worker = nullptr;
};

} // namespace vexlo
