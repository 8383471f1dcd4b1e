#pragma once

class QQuickView;

namespace vexlo {

struct Platform;

// The application's entry, run by the host once its window and plug-ins exist: prepares the
// process, creates the one provider container and shows the root screen in `window`.
// The window is cleared in the palette in force and shows the splash from its first frame;
// the session is read once the start-up steps that wait are done. Returns 0 at once, or 1
// when the root screen does not load.
int main(QQuickView &window, Platform &platform);

} // namespace vexlo
