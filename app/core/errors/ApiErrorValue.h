#pragma once

#include "core/errors/ApiError.h"

#include <QVariant>

#include <optional>

namespace vexlo {

// An error as QML reads it from a state: a map of "kind" ("ApiErrorKind.notFound"), "message",
// "code" and "status" (undefined when unknown) and "fieldErrors"; undefined without an error.
QVariant apiErrorValue(const std::optional<ApiError> &error);

// An error as ErrorState reads it: a map of "kind" (the kind's bare name, "network") and
// "message"; undefined without an error.
QVariant errorStateValue(const std::optional<ApiError> &error);

} // namespace vexlo
