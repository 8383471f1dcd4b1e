import QtQuick
import Vexlo

// The active filter of a list as a selected chip; its close mark goes back to all messages.
Rectangle {
    id: root

    property string label

    signal cleared()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 32
    radius: 8
    color: App.c.accentSoft
    border.color: App.c.accent
    border.width: 1

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            name: "check"
            color: App.c.accent
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textStyle: AppTypography.rowSubtitle(App.c).withColor(App.c.accent).withWeight(600)
        }

        AppIcon {
            objectName: "clearFilter"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            name: "close"
            color: App.c.accent

            TapHandler {
                onTapped: root.cleared()
            }
        }
    }
}
