import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The app bar of the oversight pages: the way back and the title, on the background colour.
//   OversightBar { title: ...; onBack: ... }
ToolBar {
    id: root

    property string title

    signal back()

    Material.background: App.c.background
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        ToolButton {
            objectName: "backButton"
            font.capitalization: Font.MixedCase
            icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
            icon.color: App.c.text
            onClicked: root.back()
        }
        AppText {
            objectName: "barTitle"
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: root.title
            textStyle: AppTypography.navTitle(App.c)
        }
    }
}
