/*
 * Holds one stored draft as the compose screen needs it: recipients, bodies, reply headers and
 * attachments. The static parse builds it from a JSON object, and every field is then read through
 * const accessors. All members are private and there are no setters, so parse is the only place
 * besides the default constructor that gives fields values.
 */
#pragma once

#include "core/api/models/Attachment.h"
#include "core/api/models/MailAddress.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexlo {

// A stored draft reopened in the compose screen.
class DraftDetail {
public:
    // An empty draft has uid 0, no folder id, no HTML and empty lists.
    DraftDetail() = default;

    // Throws parse::ModelTypeError when "references" or "attachments" is neither a list nor
    // null, or "folder_id" is not a text.
    static DraftDetail parse(const QJsonObject &object);

    qint64 uid() const { return m_uid; }
    const std::optional<QString> &folderId() const { return m_folderId; }
    const QString &subject() const { return m_subject; }
    const QList<MailAddress> &to() const { return m_to; }
    const QList<MailAddress> &cc() const { return m_cc; }
    const QList<MailAddress> &bcc() const { return m_bcc; }
    const QString &bodyHtml() const { return m_bodyHtml; }
    const QString &bodyText() const { return m_bodyText; }
    bool hasHtml() const { return m_hasHtml; }
    const std::optional<QString> &inReplyTo() const { return m_inReplyTo; }
    const QStringList &references() const { return m_references; }
    const QList<Attachment> &attachments() const { return m_attachments; }

private:
    qint64 m_uid = 0;
    std::optional<QString> m_folderId;
    QString m_subject;
    QList<MailAddress> m_to;
    QList<MailAddress> m_cc;
    QList<MailAddress> m_bcc;
    QString m_bodyHtml;
    QString m_bodyText;
    bool m_hasHtml = false;
    std::optional<QString> m_inReplyTo;
    QStringList m_references;
    QList<Attachment> m_attachments;
};

} // namespace vexlo
