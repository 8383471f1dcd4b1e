/*
 * Declares the value type for one scheduled send. C++ reads it through typed getters, and QML
 * reads it as a gadget whose properties are all constant. Optional members reach QML through
 * private QVariant converters, so an absent value reads there as undefined. Values come from parse
 * or default construction; the default has ids 0, an empty status and no draft-missing flag.
 */
#pragma once

#include "core/api/models/MessageSummary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace vexlo {

// One message whose sending is scheduled (also the answer of a delayed send with undo).
class ScheduledMessage {
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(qint64 draftUid READ draftUid CONSTANT)
    Q_PROPERTY(QVariant sendAt READ qmlSendAt CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariant lastError READ qmlLastError CONSTANT)
    Q_PROPERTY(QVariant message READ qmlMessage CONSTANT)
    Q_PROPERTY(bool draftMissing READ draftMissing CONSTANT)

public:
    ScheduledMessage() = default;

    static ScheduledMessage parse(const QJsonObject &object);

    qint64 id() const { return m_id; }
    qint64 draftUid() const { return m_draftUid; }
    const std::optional<QDateTime> &sendAt() const { return m_sendAt; }
    const QString &status() const { return m_status; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    const std::optional<MessageSummary> &message() const { return m_message; }
    bool draftMissing() const { return m_draftMissing; }

    bool isPending() const;
    bool isSending() const;
    bool isFailed() const;
    // Pending, sending or failed; any other status is done with.
    bool isOpen() const;

private:
    QVariant qmlSendAt() const;
    QVariant qmlLastError() const;
    QVariant qmlMessage() const;

    qint64 m_id = 0;
    // Stays 0 when the server sent no usable draft uid.
    qint64 m_draftUid = 0;
    std::optional<QDateTime> m_sendAt;
    // Kept as the raw text, so an unknown status survives parsing and is treated as done by
    // isOpen.
    QString m_status;
    std::optional<QString> m_lastError;
    std::optional<MessageSummary> m_message;
    bool m_draftMissing = false;
};

} // namespace vexlo
