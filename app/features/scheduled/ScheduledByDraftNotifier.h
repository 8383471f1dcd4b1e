#pragma once

#include "core/api/models/ScheduledMessage.h"
#include "core/state/Notifier.h"
#include "core/state/Provider.h"
#include "core/state/ProviderWatch.h"
#include "features/scheduled/ScheduledController.h"

#include <QMap>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// The scheduled messages by the uid of the draft that holds each, for the chips of the
// drafts list; empty while the list has no value.
class ScheduledByDraftNotifier : public StateNotifier<QMap<qint64, ScheduledMessage>> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it from its provider")
public:
    explicit ScheduledByDraftNotifier(ProviderContainer &container, QObject *parent = nullptr);

    // The message that holds the draft (a ScheduledMessage), or undefined.
    Q_INVOKABLE QVariant forDraft(qint64 uid) const;

    // Every message of the list's value, of any status; a later message with the same draft
    // uid replaces an earlier one.
    static QMap<qint64, ScheduledMessage> mapOf(const ScheduledList &list);

private:
    void follow();

    ProviderWatch<ScheduledController> m_list;
};

extern const Provider<ScheduledByDraftNotifier> scheduledByDraftUidProvider;

} // namespace vexlo
