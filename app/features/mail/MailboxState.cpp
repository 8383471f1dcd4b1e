/*
 * Builds the idle state and turns the error and the selected uids into the variant forms that the
 * QML properties read.
 */
#include "features/mail/MailboxState.h"

#include "core/errors/ApiErrorValue.h"

#include <QVariantMap>

namespace vexlo {

MailboxState MailboxState::idle()
{
    MailboxState state;
    state.loading = false;
    return state;
}

QVariant MailboxState::qmlError() const
{
    return errorStateValue(error);
}

QVariantList MailboxState::qmlSelected() const
{
    QVariantList uids;
    uids.reserve(selected.size());
    // Copied in selection order, each uid becoming a QVariant for QML.
    for (qint64 uid : selected)
        uids.append(uid);
    return uids;
}

} // namespace vexlo
