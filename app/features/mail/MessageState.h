#pragma once

#include "core/api/models/MessageDetail.h"
#include "core/errors/ApiError.h"

#include <QMetaType>
#include <QVariant>

#include <optional>

namespace vexlo {

// What the reader shows of one message: the detail (cached or fetched), whether the first
// fetch still runs with nothing shown, the error of the last failed action, and whether the
// shown detail was fetched with its remote images. Immutable.
class MessageState {
    Q_GADGET
    Q_PROPERTY(QVariant detail READ qmlDetail)
    Q_PROPERTY(bool loading READ loading)
    Q_PROPERTY(QVariant error READ qmlError)
    Q_PROPERTY(bool remoteImages READ remoteImages)

public:
    struct Change {
        std::optional<MessageDetail> detail{};
        std::optional<ApiError> error{};
        std::optional<bool> loading{};
        bool clearError = false; // wins over a given error
    };

    // Nothing shown yet, loading.
    MessageState() = default;
    MessageState(std::optional<MessageDetail> detail, bool loading, std::optional<ApiError> error,
                 bool remoteImages);

    // Omitted fields keep their value; `remoteImages` is always kept (only a load sets it, by
    // building a new state).
    MessageState copyWith(const Change &change) const;

    const std::optional<MessageDetail> &detail() const { return m_detail; }
    bool loading() const { return m_loading; }
    const std::optional<ApiError> &error() const { return m_error; }
    bool remoteImages() const { return m_remoteImages; }

private:
    QVariant qmlDetail() const;
    QVariant qmlError() const;

    std::optional<MessageDetail> m_detail;
    bool m_loading = true;
    std::optional<ApiError> m_error;
    bool m_remoteImages = false;
};

} // namespace vexlo
