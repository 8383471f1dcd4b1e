#pragma once

#include "core/api/models/Attachment.h"
#include "core/api/models/MailAddress.h"
#include "core/api/models/ThreadEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// One opened message with its bodies. The mail cache keeps the JSON object of a fetched
// message as received and reads it back with `parse`.
class MessageDetail {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QVariant from READ qmlFrom CONSTANT)
    Q_PROPERTY(QVariantList to READ qmlTo CONSTANT)
    Q_PROPERTY(QVariantList cc READ qmlCc CONSTANT)
    Q_PROPERTY(QVariantList bcc READ qmlBcc CONSTANT)
    Q_PROPERTY(QVariantList replyTo READ qmlReplyTo CONSTANT)
    Q_PROPERTY(QVariant date READ qmlDate CONSTANT)
    Q_PROPERTY(QVariant size READ qmlSize CONSTANT)
    Q_PROPERTY(bool hasHtml READ hasHtml CONSTANT)
    Q_PROPERTY(bool needsLightBg READ needsLightBg CONSTANT)
    Q_PROPERTY(bool hasRemoteImages READ hasRemoteImages CONSTANT)
    Q_PROPERTY(bool remoteImagesAllowed READ remoteImagesAllowed CONSTANT)
    Q_PROPERTY(QVariantList attachments READ qmlAttachments CONSTANT)
    Q_PROPERTY(QVariantList visibleAttachments READ qmlVisibleAttachments CONSTANT)
    Q_PROPERTY(QVariantList thread READ qmlThread CONSTANT)
    Q_PROPERTY(qint64 threadCount READ threadCount CONSTANT)
    Q_PROPERTY(bool isUnread READ isUnread CONSTANT)
    Q_PROPERTY(bool isStarred READ isStarred CONSTANT)
    Q_PROPERTY(bool isDraft READ isDraft CONSTANT)

public:
    MessageDetail() = default;

    // Throws parse::ModelTypeError when "attachments" or "thread" is neither a list nor null,
    // or a field read as optional text holds another type.
    static MessageDetail parse(const QJsonObject &object);

    // A copy with the flags that are given replaced.
    MessageDetail copyWith(std::optional<bool> isUnread = std::nullopt,
                           std::optional<bool> isStarred = std::nullopt) const;

    qint64 uid() const { return m_uid; }
    const QString &folderId() const { return m_folderId; }
    const QString &folder() const { return m_folder; }
    const QString &subject() const { return m_subject; }
    const std::optional<MailAddress> &from() const { return m_from; }
    const QList<MailAddress> &to() const { return m_to; }
    const QList<MailAddress> &cc() const { return m_cc; }
    const QList<MailAddress> &bcc() const { return m_bcc; }
    const QList<MailAddress> &replyTo() const { return m_replyTo; }
    const std::optional<QDateTime> &date() const { return m_date; }
    const std::optional<qint64> &size() const { return m_size; }
    // Untrusted HTML: only the body view may render it.
    const std::optional<QString> &bodyHtml() const { return m_bodyHtml; }
    const std::optional<QString> &bodyPlain() const { return m_bodyPlain; }
    bool hasHtml() const { return m_hasHtml; }
    bool needsLightBg() const { return m_needsLightBg; }
    bool hasRemoteImages() const { return m_hasRemoteImages; }
    bool remoteImagesAllowed() const { return m_remoteImagesAllowed; }
    const QList<Attachment> &attachments() const { return m_attachments; }
    const QList<ThreadEntry> &thread() const { return m_thread; }
    qint64 threadCount() const { return m_threadCount; }
    bool isUnread() const { return m_isUnread; }
    bool isStarred() const { return m_isStarred; }
    bool isDraft() const { return m_isDraft; }
    // The first identifier of the "Message-ID" header.
    const std::optional<QString> &messageId() const { return m_messageId; }
    // Every identifier of the "References" header, in order.
    const QStringList &references() const { return m_references; }

    // The attachments without a content id; inline parts are left out.
    QList<Attachment> visibleAttachments() const;

private:
    QVariant qmlFrom() const;
    QVariantList qmlTo() const;
    QVariantList qmlCc() const;
    QVariantList qmlBcc() const;
    QVariantList qmlReplyTo() const;
    QVariant qmlDate() const;
    QVariant qmlSize() const;
    QVariantList qmlAttachments() const;
    QVariantList qmlVisibleAttachments() const;
    QVariantList qmlThread() const;

    qint64 m_uid = 0;
    QString m_folderId;
    QString m_folder;
    QString m_subject;
    std::optional<MailAddress> m_from;
    QList<MailAddress> m_to;
    QList<MailAddress> m_cc;
    QList<MailAddress> m_bcc;
    QList<MailAddress> m_replyTo;
    std::optional<QDateTime> m_date;
    std::optional<qint64> m_size;
    std::optional<QString> m_bodyHtml;
    std::optional<QString> m_bodyPlain;
    bool m_hasHtml = false;
    bool m_needsLightBg = false;
    bool m_hasRemoteImages = false;
    bool m_remoteImagesAllowed = false;
    QList<Attachment> m_attachments;
    QList<ThreadEntry> m_thread;
    qint64 m_threadCount = 1;
    bool m_isUnread = false;
    bool m_isStarred = false;
    bool m_isDraft = false;
    std::optional<QString> m_messageId;
    QStringList m_references;
};

} // namespace vexlo
