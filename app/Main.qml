import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The root of every screen in the window: the update banner at its own height on top, the
// screen of the moment in the rest, in the Material settings of the palette in force.
Item {
    id: root

    Material.theme: App.appTheme.materialTheme
    Material.primary: App.appTheme.primary
    Material.accent: App.appTheme.accent
    Material.background: App.appTheme.background
    Material.foreground: App.appTheme.foreground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        UpdateBanner {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        SplashScreen {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
