#pragma once

#include "core/api/models/DraftDetail.h"
#include "core/api/models/MailAddress.h"
#include "core/errors/ApiError.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// One file of a message: a local file (`storedId` none) or one kept with the draft on the
// server (`path` empty).
struct ComposeAttachment {
    QString name;                    // shown, and sent as the part's file name
    QString path;                    // local path; empty for a stored attachment
    qint64 size = 0;                 // bytes, as the picker or the server reported them
    std::optional<QString> storedId; // id of the attachment stored with the draft

    bool isStored() const { return storedId.has_value(); }
    friend bool operator==(const ComposeAttachment &, const ComposeAttachment &) = default;
};

// An image the signature HTML shows as "cid:" + `contentId`; sent as `contentId` + ".png".
struct ComposeInlineImage {
    QString contentId;
    QByteArray bytes; // PNG

    friend bool operator==(const ComposeInlineImage &, const ComposeInlineImage &) = default;
};

// Everything of one message being written. Immutable: the controller publishes a changed
// copy (`copyWith`) and never edits one in place.
class ComposeState {
    Q_GADGET
    QML_VALUE_TYPE(composeState)
    Q_PROPERTY(QString subject MEMBER subject CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool showCc MEMBER showCc CONSTANT)
    Q_PROPERTY(bool loadingDraft MEMBER loadingDraft CONSTANT)
    Q_PROPERTY(bool sending MEMBER sending CONSTANT)
    Q_PROPERTY(bool scheduling MEMBER scheduling CONSTANT)
    Q_PROPERTY(bool savingDraft MEMBER savingDraft CONSTANT)
    Q_PROPERTY(bool dirty MEMBER dirty CONSTANT)
    Q_PROPERTY(bool scheduleCancelled MEMBER scheduleCancelled CONSTANT)
    Q_PROPERTY(bool hasRecipients READ hasRecipients CONSTANT)
    Q_PROPERTY(bool canSend READ canSend CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)
public:
    // The fields copyWith may change; a missing value keeps the current one.
    struct Change {
        std::optional<std::optional<qint64>> draftUid{};
        std::optional<bool> loadingDraft{};
        std::optional<ApiError> loadError{};
        std::optional<bool> scheduling{};
        std::optional<bool> dirty{};
        std::optional<bool> scheduleCancelled{};
        std::optional<QList<MailAddress>> to{};
        std::optional<QList<MailAddress>> cc{};
        std::optional<QList<MailAddress>> bcc{};
        std::optional<QMap<QString, QString>> pending{};
        std::optional<QString> subject{};
        std::optional<QString> text{};
        std::optional<QString> signatureHtml{};
        std::optional<QString> signatureText{};
        std::optional<QList<ComposeInlineImage>> inlineImages{};
        std::optional<QList<ComposeAttachment>> attachments{};
        std::optional<bool> showCc{};
        std::optional<bool> sending{};
        std::optional<bool> savingDraft{};
        std::optional<ApiError> error{};
        bool clearError = false;     // wins over a given error
        bool clearLoadError = false; // wins over a given loadError
    };

    // A copy with the given fields replaced. The draft's folder, the loaded bodies, the
    // thread headers and the quote are always carried over unchanged.
    ComposeState copyWith(const Change &change) const;

    // The state of a draft loaded from the server: its recipients, subject, body (the plain
    // body, or the HTML body read as text) and its attachments other than inline parts, as
    // stored attachments. The stored HTML is kept to be sent again while the body is untouched.
    static ComposeState fromDraft(const DraftDetail &draft);
    // A kept state made ready for a new form: `draftUid` set, every busy flag, `dirty`,
    // `scheduleCancelled` and both errors cleared; the message itself unchanged.
    ComposeState restoredAs(qint64 draftUid) const;

    bool hasRecipients() const { return !to.isEmpty() || !cc.isEmpty() || !bcc.isEmpty(); }
    // Nothing the user wrote: no recipient, no pending text, blank subject and body, no file.
    // The signature, the quote and inline images do not count.
    bool isEmpty() const;
    // Some recipient, or a pending text that is a valid address.
    bool canSend() const;
    qint64 attachmentBytes() const;
    // Some attachment is a file already stored with the draft on the server.
    bool holdsStoredFile() const;

    std::optional<qint64> draftUid;
    std::optional<QString> draftFolder;
    bool loadingDraft = false;
    std::optional<ApiError> loadError;
    bool scheduling = false;
    bool dirty = false;
    std::optional<QString> loadedText;
    std::optional<QString> loadedHtml;
    bool scheduleCancelled = false;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QList<MailAddress> bcc;
    QMap<QString, QString> pending; // "to", "cc", "bcc" -> the half-typed text
    QString subject;
    std::optional<QString> inReplyTo;
    QStringList references;
    QString text;
    QString quoteHtml;
    QString quoteText;
    QString signatureHtml;
    QString signatureText;
    QList<ComposeInlineImage> inlineImages;
    QList<ComposeAttachment> attachments;
    bool showCc = false;
    bool sending = false;
    bool savingDraft = false;
    std::optional<ApiError> error;
};

} // namespace vexlo

Q_DECLARE_METATYPE(vexlo::ComposeState)
