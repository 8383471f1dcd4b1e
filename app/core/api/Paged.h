#pragma once

#include "core/api/models/PageMeta.h"

#include <QList>

#include <optional>

namespace vexlo {

// One page of a listing: its items in server order and the paging block of the answer, none
// when the answer carried no "meta" object.
template <class T>
struct Paged {
    QList<T> items;
    std::optional<PageMeta> meta;
};

} // namespace vexlo
