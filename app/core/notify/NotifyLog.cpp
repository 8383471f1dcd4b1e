/*
 * Writes to Qt's info log without quoting, so the text appears exactly as given.
 */
#include "core/notify/NotifyLog.h"

#include <QDebug>

namespace vexlo {

void notifyLog(const QString &line)
{
    qInfo().noquote() << QStringLiteral("[vexlo-notify] ") + line;
}

} // namespace vexlo
