#pragma once

class QQuickView;

namespace vexlo {

struct Platform;

// The application's entry, run by the host once its window and plug-ins exist: prepares the
// process, creates the one provider container and shows the root screen in `window`.
// Returns 0 at once; the root screen is shown once the start-up steps are done (a root screen
// that fails to load ends the event loop with 1).
int main(QQuickView &window, Platform &platform);

} // namespace vexlo
