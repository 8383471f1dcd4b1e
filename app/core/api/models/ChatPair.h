#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// Two members of the company who have chatted, and how much (a manager's oversight).
class ChatPair {
public:
    ChatPair() = default;

    // Reads each member from the object under "a" and "b" (absent counts as empty). Throws
    // parse::ModelTypeError when a member is neither an object nor null, or its name is not a
    // text.
    static ChatPair parse(const QJsonObject &object);

    const QString &aEmail() const { return m_aEmail; }
    const QString &bEmail() const { return m_bEmail; }
    const std::optional<QString> &aName() const { return m_aName; }
    const std::optional<QString> &bName() const { return m_bName; }
    qint64 messages() const { return m_messages; }
    const std::optional<QDateTime> &lastAt() const { return m_lastAt; }

    // The member's trimmed name when it is not empty, else the address before its first "@".
    QString aLabel() const;
    QString bLabel() const;

private:
    QString m_aEmail;
    QString m_bEmail;
    std::optional<QString> m_aName;
    std::optional<QString> m_bName;
    qint64 m_messages = 0;
    std::optional<QDateTime> m_lastAt;
};

} // namespace vexlo
