/*
 * Reads a message's uid and its unread, starred and answered flags from a JSON entry, treating
 * missing or malformed values as unknown.
 */
#include "features/mail/MailRowFlags.h"

#include <QJsonValue>

#include <cmath>

namespace vexlo {

std::optional<qint64> MailRowFlags::uid(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(u"uid");
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Only finite whole numbers pass: 42 and 42.0 give 42, while 42.5, "42" or infinity give none.
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return value.toInteger();
}

std::optional<bool> MailRowFlags::flag(const QJsonObject &entry, const QString &key)
{
    const QJsonValue value = entry.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // Any present value other than JSON true, such as false, 1 or "true", reads as false.
    return value == QJsonValue(true);
}

QJsonObject MailRowFlags::reported(const QJsonObject &entry)
{
    QJsonObject patch;
    for (const QString &key : {unreadKey, starredKey, answeredKey}) {
        const QJsonValue value = entry.value(key);
        if (!value.isUndefined() && !value.isNull())
            patch.insert(key, value);
    }
    return patch;
}

} // namespace vexlo
