#pragma once

#include <QString>

namespace vexlo {

// Writes one console line of the new-mail watcher and its sounds, prefixed "[vexlo-notify] ".
void notifyLog(const QString &line);

} // namespace vexlo
