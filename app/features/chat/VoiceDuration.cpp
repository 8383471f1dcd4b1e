/*
 * Writes whole minutes and zero-padded seconds, dropping milliseconds: 125999 ms is 125 s, "2:05".
 */
#include "features/chat/VoiceDuration.h"

namespace vexlo {

QString formatDuration(std::chrono::milliseconds duration)
{
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    return QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace vexlo
