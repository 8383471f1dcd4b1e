#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace vexlo {

// The answer to sending a message or saving a draft.
class MailWriteResult {
public:
    MailWriteResult() = default;

    // Reads only the meta block; the data is accepted as the response gives it and not read.
    static MailWriteResult parse(const QJsonValue &data, const std::optional<QJsonObject> &meta);

    // The send cancelled a scheduled send of the same draft.
    bool scheduleCancelled() const { return m_scheduleCancelled; }

private:
    bool m_scheduleCancelled = false;
};

} // namespace vexlo
