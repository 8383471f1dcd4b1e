#pragma once

#include "core/errors/ApiError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <type_traits>

namespace vexlo {

// The unwrapped answer of the mail service: its "data" member typed as T, and its "meta"
// member when that is an object. Both are absent for a 204 or an empty body.
template <class T = QJsonValue>
struct ApiResult {
    std::optional<T> data;
    std::optional<QJsonObject> meta;
};

namespace detail {

template <class T>
T dataAs(const QJsonValue &value)
{
    if constexpr (std::is_same_v<T, QJsonValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (!value.isObject())
            throw ResponseShapeError("\"data\" is not an object");
        return value.toObject();
    } else if constexpr (std::is_same_v<T, QJsonArray>) {
        if (!value.isArray())
            throw ResponseShapeError("\"data\" is not a list");
        return value.toArray();
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!value.isString())
            throw ResponseShapeError("\"data\" is not a text");
        return value.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.isBool())
            throw ResponseShapeError("\"data\" is not a flag");
        return value.toBool();
    } else if constexpr (std::is_same_v<T, double>) {
        if (!value.isDouble())
            throw ResponseShapeError("\"data\" is not a number");
        return value.toDouble();
    } else {
        static_assert(std::is_same_v<T, QJsonValue>, "unsupported data type");
    }
}

} // namespace detail

// Checks the "data" member against the type the caller asked for; a mismatch throws
// ResponseShapeError. A JSON null counts as absent.
template <class T>
ApiResult<T> typedResult(const ApiResult<QJsonValue> &raw)
{
    ApiResult<T> result;
    result.meta = raw.meta;
    if (raw.data && !raw.data->isNull() && !raw.data->isUndefined())
        result.data = detail::dataAs<T>(*raw.data);
    return result;
}

} // namespace vexlo
