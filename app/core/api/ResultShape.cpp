/*
 * Reads an answer's "data" as a list or an object. The strict readers throw ResponseShapeError on
 * any other shape, and objectOrNone gives none instead.
 */
#include "core/api/ResultShape.h"

namespace vexlo::shape {

QJsonArray list(const ApiResult<QJsonValue> &result)
{
    // An absent "data" and a JSON null both fail here, the same as a "data" of another type.
    if (!result.data || !result.data->isArray())
        throw ResponseShapeError("\"data\" is not a list");
    return result.data->toArray();
}

QJsonObject object(const ApiResult<QJsonValue> &result)
{
    if (!result.data || !result.data->isObject())
        throw ResponseShapeError("\"data\" is not an object");
    return result.data->toObject();
}

std::optional<QJsonObject> objectOrNone(const ApiResult<QJsonValue> &result)
{
    if (!result.data || !result.data->isObject())
        return std::nullopt;
    return result.data->toObject();
}

QList<QJsonObject> rawList(const ApiResult<QJsonValue> &result)
{
    QList<QJsonObject> objects;
    // Goes through list(), so a "data" that is not an array still throws; within a list,
    // [{"id":1}, 2, null] keeps only the one object.
    for (const QJsonValue &element : list(result)) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

} // namespace vexlo::shape
