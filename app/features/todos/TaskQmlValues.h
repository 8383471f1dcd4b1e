#pragma once

#include "core/api/models/TaskPriority.h"

#include <QDateTime>
#include <QJsonValue>
#include <QJSValue>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// How the task screens' QML values come back to C++: a date or undefined, an id or undefined,
// a JS array of model values.
namespace vexlo::taskqml {

inline std::optional<QDateTime> momentOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}

// An id, or none for undefined, null or a value that is no number.
inline std::optional<qint64> idOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// A priority's wire name; undefined, null or "" for none.
inline std::optional<TaskPriority> priorityOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return parseTaskPriority(QJsonValue(value.toString()));
}

inline QVariantList listOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toList();
    return value.toList();
}

// The items of the list that hold a T, in order.
template <class T>
QList<T> valuesOf(const QVariant &list)
{
    QList<T> out;
    for (const QVariant &item : listOf(list)) {
        if (item.canConvert<T>())
            out.append(item.value<T>());
    }
    return out;
}

} // namespace vexlo::taskqml
