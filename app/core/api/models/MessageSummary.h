#pragma once

#include "core/api/models/Attachment.h"
#include "core/api/models/MailAddress.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// One row of a folder list, a search result or a scheduled message. The mail cache keeps the
// JSON object of each row as received, so the keys read here are also the cache format.
class MessageSummary {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QString snippet READ snippet CONSTANT)
    Q_PROPERTY(QVariant from READ qmlFrom CONSTANT)
    Q_PROPERTY(QVariantList to READ qmlTo CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(QVariant size READ qmlSize CONSTANT)
    Q_PROPERTY(bool isUnread READ isUnread CONSTANT)
    Q_PROPERTY(bool isStarred READ isStarred CONSTANT)
    Q_PROPERTY(bool isAnswered READ isAnswered CONSTANT)
    Q_PROPERTY(bool isDraft READ isDraft CONSTANT)
    Q_PROPERTY(bool hasAttachments READ hasAttachments CONSTANT)
    Q_PROPERTY(qint64 attachmentCount READ attachmentCount CONSTANT)
    Q_PROPERTY(qint64 threadCount READ threadCount CONSTANT)
    Q_PROPERTY(QVariantList attachments READ qmlAttachments CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)

public:
    MessageSummary() = default;

    // Throws parse::ModelTypeError when "attachments" is neither a list nor null, or a
    // field read as optional text holds another type.
    static MessageSummary parse(const QJsonObject &object);

    // A copy with the flags that are given replaced.
    MessageSummary copyWith(std::optional<bool> isUnread = std::nullopt,
                            std::optional<bool> isStarred = std::nullopt) const;
    // The same message under another uid (after it was moved to another folder and back).
    MessageSummary withUid(qint64 uid) const;

    qint64 uid() const { return m_uid; }
    const QString &folderId() const { return m_folderId; }
    const QString &folder() const { return m_folder; }
    const QString &subject() const { return m_subject; }
    const QString &snippet() const { return m_snippet; }
    const std::optional<MailAddress> &from() const { return m_from; }
    const QList<MailAddress> &to() const { return m_to; }
    const std::optional<QDateTime> &date() const { return m_date; }
    const std::optional<qint64> &size() const { return m_size; }
    bool isUnread() const { return m_isUnread; }
    bool isStarred() const { return m_isStarred; }
    bool isAnswered() const { return m_isAnswered; }
    bool isDraft() const { return m_isDraft; }
    bool hasAttachments() const { return m_hasAttachments; }
    qint64 attachmentCount() const { return m_attachmentCount; }
    qint64 threadCount() const { return m_threadCount; }
    const QList<Attachment> &attachments() const { return m_attachments; }

    // "folderId:uid", the identity of a row in lists, caches and compose arguments.
    QString key() const;

private:
    QVariant qmlFrom() const;
    QVariantList qmlTo() const;
    QVariant qmlDate() const;
    QVariant qmlSize() const;
    QVariantList qmlAttachments() const;

    qint64 m_uid = 0;
    QString m_folderId;
    QString m_folder;
    QString m_subject;
    QString m_snippet;
    std::optional<MailAddress> m_from;
    QList<MailAddress> m_to;
    std::optional<QDateTime> m_date;
    std::optional<qint64> m_size;
    bool m_isUnread = false;
    bool m_isStarred = false;
    bool m_isAnswered = false;
    bool m_isDraft = false;
    bool m_hasAttachments = false;
    qint64 m_attachmentCount = 0;
    qint64 m_threadCount = 1;
    QList<Attachment> m_attachments;
};

} // namespace vexlo
