#include "features/todos/TaskActions.h"

#include "core/errors/ApiError.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QVariant>

namespace vexlo {

void tellMessenger(const QPointer<QObject> &messenger, const QString &message)
{
    if (!messenger)
        return;
    // A C++ slot takes the text; a function written in QML takes a variant.
    const QMetaObject *meta = messenger->metaObject();
    if (meta->indexOfMethod("show(QString)") >= 0)
        QMetaObject::invokeMethod(messenger.data(), "show", Q_ARG(QString, message));
    else if (meta->indexOfMethod("show(QVariant)") >= 0)
        QMetaObject::invokeMethod(messenger.data(), "show", Q_ARG(QVariant, QVariant(message)));
}

QCoro::Task<bool> runTaskActionWith(QPointer<QObject> messenger, QCoro::Task<> action)
{
    try {
        co_await std::move(action);
    } catch (const ApiError &error) {
        tellMessenger(messenger, error.message());
        co_return false;
    }
    co_return true;
}

} // namespace vexlo
