/*
 * Disposes a notifier at most once: it stops its child timers, then runs the subclass hook, then
 * emits disposed.
 */
#include "core/state/Notifier.h"

#include <QTimer>

namespace vexlo {

Notifier::Notifier(QObject *parent) : QObject(parent) {}

void Notifier::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    const auto timers = findChildren<QTimer *>();
    for (QTimer *timer : timers)
        timer->stop();
    onDispose();
    emit disposed();
}

} // namespace vexlo
