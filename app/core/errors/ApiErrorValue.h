#pragma once

#include "core/errors/ApiError.h"

#include <QVariant>

#include <optional>

namespace vexlo {

// An error as QML reads it from a state: a map of "kind" ("ApiErrorKind.notFound"), "message",
// "code" and "status" (undefined when unknown) and "fieldErrors"; undefined without an error.
QVariant apiErrorValue(const std::optional<ApiError> &error);

} // namespace vexlo
