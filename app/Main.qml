import QtQuick
import QtQuick.Controls.Material
import Vexlo

// The root of every screen in the window: the Material settings of the palette in force.
Item {
    id: root

    Material.theme: App.appTheme.materialTheme
    Material.primary: App.appTheme.primary
    Material.accent: App.appTheme.accent
    Material.background: App.appTheme.background
    Material.foreground: App.appTheme.foreground

    SplashScreen {
        anchors.fill: parent
    }
}
