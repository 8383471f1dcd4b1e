/*
 * Builds and derives the immutable reader state and turns its detail and error into QML values.
 */
#include "features/mail/MessageState.h"

#include "core/api/models/QmlValue.h"
#include "core/errors/ApiErrorValue.h"
#include "core/state/CopyWith.h"

namespace vexlo {

MessageState::MessageState(std::optional<MessageDetail> detail, bool loading,
                           std::optional<ApiError> error, bool remoteImages)
    : m_detail(std::move(detail)), m_loading(loading), m_error(std::move(error)), m_remoteImages(remoteImages)
{
}

MessageState MessageState::copyWith(const Change &change) const
{
    // Starting from a copy keeps remoteImages and any field the change leaves out. clearError wins
    // over a given error, and an absent error keeps the old one.
    MessageState next = *this;
    copywith::take(next.m_detail, change.detail);
    copywith::take(next.m_loading, change.loading);
    if (change.clearError)
        next.m_error.reset();
    else if (change.error)
        next.m_error = change.error;
    return next;
}

QVariant MessageState::qmlDetail() const { return qmlvalue::orUndefined(m_detail); }

QVariant MessageState::qmlError() const { return apiErrorValue(m_error); }

} // namespace vexlo
