#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace vexlo {

// The unwrapped answer of the mail service: its "data" member, and its "meta" member when that
// is an object. Both are absent for a 204 or an empty body; the readers in core/api/ResultShape
// check the shape of "data".
template <class T = QJsonValue>
struct ApiResult {
    std::optional<T> data;
    std::optional<QJsonObject> meta;
};

} // namespace vexlo
