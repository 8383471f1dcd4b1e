import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// One entry of a board or group menu: a 20-point icon and the label 12 apart, in the danger
// colour when `danger`.
//   TaskMenuRow { glyph: "edit"; label: App.l.text("taskRename"); onTriggered: ... }
MenuItem {
    id: root

    property string glyph
    property string label
    property bool danger: false

    text: label
    contentItem: Row {
        spacing: 12

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: root.glyph
            color: root.danger ? App.c.danger : App.c.textSecondary
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textStyle: AppTypography.body(App.c).withSize(14.5).withColor(root.danger ? App.c.danger : App.c.text)
        }
    }
}
