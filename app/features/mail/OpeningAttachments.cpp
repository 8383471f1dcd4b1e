/*
 * Holds the process-wide set of attachment keys being opened as the notifier's state. start and
 * done build a changed copy and hand it to setState, so listeners hear each change, and keys gives
 * views a sorted list.
 */
#include "features/mail/OpeningAttachments.h"

#include "core/state/ProviderContainer.h"

#include <algorithm>

namespace vexlo {

const Provider<OpeningAttachments> openingAttachmentsProvider{
    [](ProviderContainer &container) { return new OpeningAttachments(container.read(snackHostProvider)); }};

QString attachmentKey(const QString &folder, qint64 uid, const QString &attachmentId)
{
    // Folder, uid and id are joined by colons: INBOX, 481 and 2 give INBOX:481:2.
    return folder + u':' + QString::number(uid) + u':' + attachmentId;
}

OpeningAttachments::OpeningAttachments(SnackHost *host, QObject *parent)
    : StateNotifier(QSet<QString>(), parent), m_host(host)
{
}

bool OpeningAttachments::start(const QString &key)
{
    if (state().contains(key))
        return false;
    QSet<QString> next = state();
    next.insert(key);
    setState(std::move(next));
    return true;
}

void OpeningAttachments::done(const QString &key)
{
    if (!state().contains(key))
        return;
    QSet<QString> next = state();
    next.remove(key);
    setState(std::move(next));
}

QStringList OpeningAttachments::keys() const
{
    QStringList sorted(state().cbegin(), state().cend());
    // Sorted because the order of a QSet is unspecified.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void OpeningAttachments::tell(const QString &text)
{
    if (m_host)
        m_host->notice(text);
}

} // namespace vexlo
