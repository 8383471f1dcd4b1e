#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// How model values that C++ holds as optionals and lists reach QML: none becomes undefined,
// a list of values becomes a JS array.
namespace vexlo::qmlvalue {

template <class T>
QVariant orUndefined(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <class T>
QVariantList list(const QList<T> &values)
{
    QVariantList items;
    items.reserve(values.size());
    for (const T &value : values)
        items.append(QVariant::fromValue(value));
    return items;
}

} // namespace vexlo::qmlvalue
