#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexlo {
namespace searchscope {
Q_NAMESPACE
QML_NAMED_ELEMENT(SearchScope)

// What a mail search is narrowed to, in the order of the scope chips. QML names the values
// `SearchScope.Scope.attachments`.
enum class Scope { all, unread, starred, attachments };
Q_ENUM_NS(Scope)

} // namespace searchscope

using SearchScope = searchscope::Scope;

} // namespace vexlo
