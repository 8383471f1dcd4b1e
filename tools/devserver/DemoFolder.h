#pragma once

#include <QString>

namespace vexlo::dev {

// A folder of a demo mailbox: `id` is also its path; system folders carry a slug.
struct DemoFolder {
    QString id;
    QString slug; // empty for the user's own folders
    QString displayName;
};

} // namespace vexlo::dev
