#include "features/mail/OpeningAttachments.h"

#include <algorithm>

namespace vexlo {

const Provider<OpeningAttachments> openingAttachmentsProvider{
    [](ProviderContainer &) { return new OpeningAttachments(); }};

QString attachmentKey(const QString &folder, qint64 uid, const QString &attachmentId)
{
    return folder + u':' + QString::number(uid) + u':' + attachmentId;
}

OpeningAttachments::OpeningAttachments(QObject *parent) : StateNotifier(QSet<QString>(), parent) {}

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
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void OpeningAttachments::tell(const QString &text) { emit notice(text); }

} // namespace vexlo
