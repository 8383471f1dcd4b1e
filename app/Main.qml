import QtQuick
import QtQuick.Controls.Material

// The root of every screen in the window.
Item {
    id: root

    Material.theme: Material.Dark

    SplashScreen {
        anchors.fill: parent
    }
}
