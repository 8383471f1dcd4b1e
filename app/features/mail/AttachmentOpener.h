#pragma once

#include "core/api/models/Attachment.h"
#include "core/cache/AttachmentFolder.h"
#include "core/platform/FileOpener.h"
#include "l10n/L.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace vexlo {

class OpeningAttachments;
class ProviderContainer;
class VexloApi;

// Downloads a mail attachment into the account's private attachment folder and hands the file
// to the system. The set of attachments being opened keeps one attachment from being fetched
// twice at once; the outcome is told through that set's `notice` ("No app found to open this
// file.", "Could not download the attachment." or the ApiError's message). An answer that
// arrives after the session changed is dropped: nothing is written, opened or told.
class AttachmentOpener {
public:
    struct Services {
        QPointer<OpeningAttachments> opening;
        QPointer<VexloApi> api;
        FileOpener files;
        AttachmentFolder folder;
        std::function<L()> strings;
        std::function<quint64()> generation; // the container's session generation
    };

    explicit AttachmentOpener(Services services) : m_services(std::move(services)) {}
    // The application's opener: the container's API, set, platform and active mailbox.
    static AttachmentOpener of(ProviderContainer &container);

    // `folder` and `uid`: the message that holds the attachment. Never throws.
    QCoro::Task<> open(Attachment attachment, QString folder, qint64 uid) const;

private:
    Services m_services;
};

// Opens an attachment with the container's opener.
QCoro::Task<> openMailAttachment(ProviderContainer &container, Attachment attachment, QString folder,
                                 qint64 uid);

} // namespace vexlo
