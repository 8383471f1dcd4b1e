#pragma once

class QQuickView;

namespace vexlo {

struct Platform;

// The application's entry, run by the host once its window and plug-ins exist: prepares the
// process, creates the one provider container and shows the root screen in `window`.
// Returns 0 when the application runs.
int main(QQuickView &window, Platform &platform);

} // namespace vexlo
