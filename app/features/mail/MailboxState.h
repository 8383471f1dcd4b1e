#pragma once

#include "core/api/models/MessageSummary.h"
#include "core/api/models/PageMeta.h"
#include "core/errors/ApiError.h"
#include "features/mail/MailFilter.h"

#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vexlo {

// The message list of one folder as shown: the rows in server order (pages appended in order),
// the paging block of the last page received, the filter, the running loads, the last failure,
// whether the rows came from the cache, and the rows selected for bulk actions (uids in the
// order they were selected). QML reads the scalar values; the rows reach it through
// MailListModel.
struct MailboxState {
    Q_GADGET
    QML_VALUE_TYPE(mailboxState)
    Q_PROPERTY(int filter READ qmlFilter CONSTANT)
    Q_PROPERTY(bool loading MEMBER loading CONSTANT)
    Q_PROPERTY(bool loadingMore MEMBER loadingMore CONSTANT)
    Q_PROPERTY(bool fromCache MEMBER fromCache CONSTANT)
    Q_PROPERTY(QVariant error READ qmlError CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore CONSTANT)
    Q_PROPERTY(bool selecting READ selecting CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QVariantList selected READ qmlSelected CONSTANT)

public:
    QList<MessageSummary> items;
    std::optional<PageMeta> meta;
    MailFilter filter = MailFilter::all;
    bool loading = true;
    bool loadingMore = false;
    std::optional<ApiError> error;
    bool fromCache = false;
    QList<qint64> selected;

    // The state of a folder that has no list of its own (the scheduled pseudo-folder): the
    // initial values, but not loading.
    static MailboxState idle();

    // A further page exists.
    bool hasMore() const { return meta && meta->page() < meta->lastPage(); }
    bool selecting() const { return !selected.isEmpty(); }
    // The total of the paging block, or the number of rows without one.
    qint64 total() const { return meta ? meta->total() : items.size(); }
    int count() const { return int(items.size()); }
    bool isSelected(qint64 uid) const { return selected.contains(uid); }

private:
    int qmlFilter() const { return int(filter); }
    // Undefined, or {kind: "network", message: "..."} for the error state.
    QVariant qmlError() const;
    QVariantList qmlSelected() const;
};

} // namespace vexlo
