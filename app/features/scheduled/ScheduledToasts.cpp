/*
 * Awaits the cancel step and shows one notice: the cancelled text, or the message of whatever the
 * step threw. Nothing is shown if the host was destroyed meanwhile.
 */
#include "features/scheduled/ScheduledToasts.h"

#include "core/errors/ApiError.h"
#include "core/widgets/SnackHost.h"

#include <QPointer>

namespace vexlo {

QCoro::Task<> cancelScheduledWithToast(SnackHost &messenger, L l,
                                       std::function<QCoro::Task<ScheduledMessage>()> cancel)
{
    QPointer<SnackHost> host(&messenger);
    QString text = l.scheduledCancelledToast();
    try {
        co_await cancel();
    } catch (...) {
        text = ApiError::of(std::current_exception(), l).message();
    }
    if (host)
        host->notice(text);
}

} // namespace vexlo
