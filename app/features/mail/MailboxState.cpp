#include "features/mail/MailboxState.h"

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
    if (!error)
        return {};
    QString kind = kindText(error->kind());
    kind = kind.mid(kind.indexOf(u'.') + 1);
    return QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("message"), error->message()}};
}

QVariantList MailboxState::qmlSelected() const
{
    QVariantList uids;
    uids.reserve(selected.size());
    for (qint64 uid : selected)
        uids.append(uid);
    return uids;
}

} // namespace vexlo
