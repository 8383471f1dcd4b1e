#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// How model values reach QML: a missing optional becomes `undefined`, a list of models becomes
// a list of gadgets whose properties QML reads directly.
namespace vexlo::qml {

template <class T>
QVariant optional(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <class T>
QVariantList list(const QList<T> &items)
{
    QVariantList values;
    values.reserve(items.size());
    for (const T &item : items)
        values.append(QVariant::fromValue(item));
    return values;
}

} // namespace vexlo::qml
