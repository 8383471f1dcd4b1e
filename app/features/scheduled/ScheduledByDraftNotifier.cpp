/*
 * Indexes the session's scheduled messages by draft uid: the constructor and the watch's callback
 * run follow(), which rebuilds the whole map from the controller's state, and QML looks drafts up
 * through forDraft().
 */
#include "features/scheduled/ScheduledByDraftNotifier.h"

namespace vexlo {

ScheduledByDraftNotifier::ScheduledByDraftNotifier(ProviderContainer &container, QObject *parent)
    : StateNotifier(QMap<qint64, ScheduledMessage>{}, parent)
    , m_list(container, scheduledProvider, this, [this] { follow(); })
{
    follow();
}

QVariant ScheduledByDraftNotifier::forDraft(qint64 uid) const
{
    const auto found = state().constFind(uid);
    // A uid with no entry gives an invalid QVariant, which QML sees as undefined.
    return found == state().constEnd() ? QVariant() : QVariant::fromValue(*found);
}

QMap<qint64, ScheduledMessage> ScheduledByDraftNotifier::mapOf(const ScheduledList &list)
{
    QMap<qint64, ScheduledMessage> byDraft;
    for (const ScheduledMessage &message : list.value.value_or(QList<ScheduledMessage>()))
        byDraft.insert(message.draftUid(), message);
    return byDraft;
}

void ScheduledByDraftNotifier::follow()
{
    // Without a current controller the map is left as it was.
    if (const ScheduledController *list = m_list.current())
        setState(mapOf(list->state()));
}

const Provider<ScheduledByDraftNotifier> scheduledByDraftUidProvider{
    [](ProviderContainer &container) { return new ScheduledByDraftNotifier(container); },
    ProviderScope::session};

} // namespace vexlo
