#pragma once

#include "core/errors/ApiError.h"
#include "l10n/L.h"
#include "support/Await.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace vexlo::test {

// Runs a request and returns the ApiError it raised, if any; any other failure is rethrown.
template <class T>
std::optional<ApiError> failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const ApiError &error) {
        return error;
    }
    return std::nullopt;
}

// Whether `error` is the unexpected-response error, what an answer that cannot be read
// reaches its caller as: of no known kind, with no status, and the unexpected-response text.
inline bool isUnexpectedResponse(const ApiError &error)
{
    return error.kind() == ApiErrorKind::unknown && !error.status() && error.message() == LEn().errUnexpected();
}

// A JSON object written out in a test (an empty object when the text is not one).
inline QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace vexlo::test
