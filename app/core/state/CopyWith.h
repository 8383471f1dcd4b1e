#pragma once

#include <optional>

// Helpers for the copyWith of immutable state values.
namespace vexlo::copywith {

// A given value replaces the field; none keeps it.
template <class Field, class T>
void take(Field &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

} // namespace vexlo::copywith
