/*
 * Links a QML chip row to the application's OpeningAttachments set. setApp moves the stateChanged
 * connection to the new app's set, and openingKeys reads that set's keys. open converts the
 * QVariants before handing the attachment to openMailAttachment.
 */
#include "features/mail/RowAttachments.h"

#include "core/api/models/Attachment.h"
#include "core/api/models/MessageSummary.h"
#include "core/state/ProviderContainer.h"
#include "features/mail/AttachmentOpener.h"
#include "features/mail/OpeningAttachments.h"

namespace vexlo {

RowAttachments::RowAttachments(QObject *parent) : QObject(parent) {}

void RowAttachments::setApp(AppFacade *app)
{
    if (m_app == app)
        return;
    // Drops the link to the previous app's set before any new one is made.
    disconnect(m_link);
    m_app = app;
    if (app)
        m_link = connect(app->container().read(openingAttachmentsProvider), &Notifier::stateChanged, this,
                         &RowAttachments::openingChanged);
    emit appChanged();
    // The keys depend on the app, so they are announced as changed too.
    emit openingChanged();
}

QStringList RowAttachments::openingKeys() const
{
    return m_app ? m_app->container().read(openingAttachmentsProvider)->keys() : QStringList();
}

void RowAttachments::open(const QVariant &message, const QVariant &attachment)
{
    if (!m_app || !message.canConvert<MessageSummary>() || !attachment.canConvert<Attachment>())
        return;
    const MessageSummary item = message.value<MessageSummary>();
    openMailAttachment(m_app->container(), attachment.value<Attachment>(), item.folderId(), item.uid());
}

} // namespace vexlo
