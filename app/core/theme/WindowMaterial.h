#pragma once

class QQuickView;

namespace vexlo {

// Gives the window the Material settings of the palette in force (WindowMaterial.qml), for
// every popup under its overlay and every item that sets none of its own; they follow a
// change of palette. Qt's own dialogs (the fallback file dialog) are drawn in the style's
// version of them. Call it before the window's first screen is loaded. Needs the
// application's facade installed.
void applyWindowMaterial(QQuickView &window);

} // namespace vexlo
