#pragma once

#include "core/api/models/ParseRules.h"
#include "core/errors/ApiError.h"
#include "core/networking/ApiResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

// How the typed operations read the "data" of an answer. A *list* or *object* result of the
// wrong shape (absent, null or another JSON type) throws ResponseShapeError, never ApiError;
// tolerant readers give their fallback instead.
namespace vexlo::shape {

// "data" as a list, or throws.
QJsonArray list(const ApiResult<QJsonValue> &result);
// "data" as an object, or throws.
QJsonObject object(const ApiResult<QJsonValue> &result);
// "data" when it is an object, else none.
std::optional<QJsonObject> objectOrNone(const ApiResult<QJsonValue> &result);

// The object elements of a "data" list, in server order; other elements are skipped.
QList<QJsonObject> rawList(const ApiResult<QJsonValue> &result);

// Each object element of a "data" list parsed by `Model::parse`, in server order; other
// elements are skipped.
template <class Model>
QList<Model> listOf(const ApiResult<QJsonValue> &result)
{
    return parse::objectList<Model>(list(result));
}

// An object "data" parsed by `Model::parse`.
template <class Model>
Model objectOf(const ApiResult<QJsonValue> &result)
{
    return Model::parse(object(result));
}

} // namespace vexlo::shape
