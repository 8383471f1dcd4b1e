#pragma once

#include "features/company/NewMailbox.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vexlo {

// The create action the new-mailbox form is given: makes the mailbox on the service, or throws
// the service's ApiError. What follows a success (remembering the password, showing it) is the
// action's own business and does not depend on the form still being open.
class MailboxCreator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a page that creates mailboxes is one")
public:
    using QObject::QObject;

    virtual QCoro::Task<void> createMailbox(NewMailbox mailbox) = 0;
};

} // namespace vexlo
