#pragma once

#include <QString>

namespace vexlo {

// Deletes what is at the path. A symbolic link is removed as a link (its target, even a
// folder, stays untouched); a folder goes with everything in it. True when nothing is left.
bool removePath(const QString &path);

} // namespace vexlo
