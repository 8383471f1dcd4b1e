/*
 * Parsing ignores the object and returns an empty value.
 */
#include "core/api/models/CorvaneMailbox.h"

namespace vexlo {

CorvaneMailbox CorvaneMailbox::parse(const QJsonObject &) { return {}; }

} // namespace vexlo
