import QtQuick
import QtQuick.Controls.Material
import Vexlo

// Gives the window that holds it the Material settings of the palette in force. A popup (a
// dialog, a menu, the file dialog Qt draws itself, and the shade behind them) hangs under the
// window's overlay and takes its style from the window, never from the screen that opens it;
// the items that set nothing take it from the window too. Put in the window before anything
// else (applyWindowMaterial), so that no popup is made before the window has its settings.
Item {
    readonly property var shownIn: Window.window

    onShownInChanged: {
        if (!shownIn)
            return;
        shownIn.Material.theme = Qt.binding(() => App.appTheme.materialTheme);
        shownIn.Material.primary = Qt.binding(() => App.appTheme.primary);
        shownIn.Material.accent = Qt.binding(() => App.appTheme.accent);
        shownIn.Material.background = Qt.binding(() => App.appTheme.background);
        shownIn.Material.foreground = Qt.binding(() => App.appTheme.foreground);
    }
}
