#pragma once

#include <QJsonObject>
#include <QList>

namespace vexlo {

// Every object parsed with T::parse, in order; throws what the first unreadable one throws.
template <class T>
QList<T> parseAll(const QList<QJsonObject> &objects)
{
    QList<T> parsed;
    parsed.reserve(objects.size());
    for (const QJsonObject &object : objects)
        parsed.append(T::parse(object));
    return parsed;
}

} // namespace vexlo
