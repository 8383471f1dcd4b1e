#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// Reads the entries of the server's uid list ("uid" and, as far as the server sends them,
// "is_unread", "is_starred" and "is_answered").
class MailRowFlags {
public:
    static inline const QString unreadKey = QStringLiteral("is_unread");
    static inline const QString starredKey = QStringLiteral("is_starred");
    static inline const QString answeredKey = QStringLiteral("is_answered");

    // The entry's uid when it is a whole JSON number.
    static std::optional<qint64> uid(const QJsonObject &entry);
    // Whether the flag is JSON true; none when the entry leaves it out (absent or null).
    static std::optional<bool> flag(const QJsonObject &entry, const QString &key);
    // The flags the entry reports, as a patch of a cached row.
    static QJsonObject reported(const QJsonObject &entry);
};

} // namespace vexlo
