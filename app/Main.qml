import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The root of every screen in the window: the update banner at its own height on top, the
// screen of the moment in the rest.
Item {
    id: root

    Material.theme: Material.Dark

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
