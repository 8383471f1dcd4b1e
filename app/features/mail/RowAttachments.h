#pragma once

#include "AppFacade.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The attachment chips of message rows (the mail list and the search results): which
// attachments are being opened, so their chips turn a ring and take no taps, and the opening of
// a tapped one through the application's opener. Its outcome shows in the application's snack
// bar area.
//   RowAttachments { id: chips; app: App }
//   MailRow { openingKeys: chips.openingKeys; onAttachmentTapped: a => chips.open(message, a) }
class RowAttachments : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY appChanged)
    // The keys of the attachments being opened ("INBOX:481:2").
    Q_PROPERTY(QStringList openingKeys READ openingKeys NOTIFY openingChanged)
public:
    explicit RowAttachments(QObject *parent = nullptr);

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QStringList openingKeys() const;

    // Opens the attachment (an Attachment) of the message (a MessageSummary) that lists it;
    // anything else does nothing. A second tap while it opens starts nothing.
    Q_INVOKABLE void open(const QVariant &message, const QVariant &attachment);

signals:
    void appChanged();
    void openingChanged();

private:
    QPointer<AppFacade> m_app;
    QMetaObject::Connection m_link;
};

} // namespace vexlo
