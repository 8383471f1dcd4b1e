#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace vexlo {

// Shows `message` on a snack-bar messenger: any object with a `show(text)` method (a SnackNote,
// the window's or a side panel's). The messenger replaces the bar it shows; nothing happens
// when there is no messenger any more.
void tellMessenger(const QPointer<QObject> &messenger, const QString &message);

// Runs a task operation and reports a refusal: an ApiError goes to the messenger taken when
// the action started (so it shows even when the control that started it is gone) and gives
// false; success gives true. Other failures are thrown on.
QCoro::Task<bool> runTaskActionWith(QPointer<QObject> messenger, QCoro::Task<> action);

} // namespace vexlo
