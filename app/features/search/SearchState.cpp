/*
 * Makes changed copies of the immutable search state and turns its fields into values QML can
 * read.
 */
#include "features/search/SearchState.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiErrorValue.h"
#include "core/state/CopyWith.h"

#include <QVariantMap>

namespace vexlo {

using copywith::take;

SearchState SearchState::copyWith(const Change &change) const
{
    // Each take overwrites a field only when the change carries a value, so absent fields keep the
    // old one.
    SearchState next = *this;
    take(next.m_q, change.q);
    take(next.m_scope, change.scope);
    take(next.m_items, change.items);
    take(next.m_loading, change.loading);
    take(next.m_loadingMore, change.loadingMore);
    take(next.m_ran, change.ran);
    // A clear flag beats a given value: clearMeta with meta set leaves no paging block.
    if (change.clearMeta)
        next.m_meta.reset();
    else if (change.meta)
        next.m_meta = change.meta;
    if (change.clearError)
        next.m_error.reset();
    else if (change.error)
        next.m_error = change.error;
    return next;
}

QVariantList SearchState::qmlItems() const { return qmlvalue::list(m_items); }

QVariant SearchState::qmlMeta() const
{
    // With no paging block yet, QML reads undefined.
    if (!m_meta)
        return {};
    return QVariantMap{
        {QStringLiteral("page"), m_meta->page()},
        {QStringLiteral("perPage"), m_meta->perPage()},
        {QStringLiteral("total"), m_meta->total()},
        {QStringLiteral("lastPage"), m_meta->lastPage()},
        {QStringLiteral("truncated"), m_meta->truncated()},
    };
}

QVariant SearchState::qmlError() const { return apiErrorValue(m_error); }

} // namespace vexlo
