import QtQuick
import Vexlo

// The column captions above My work's wide rows: Task, then Due date 112, Priority 124 and
// Status 148.
Item {
    id: root

    objectName: "myWorkHeader"
    height: visible ? 34 : 0

    Row {
        height: parent.height

        Caption {
            width: root.width - 112 - 124 - 148 - 1.5
            text: App.l.text("taskColumnTask")
            leftAligned: true
        }
        TaskVLine {}
        Caption { width: 112; text: App.l.text("taskDueTitle") }
        TaskVLine {}
        Caption { width: 124; text: App.l.text("taskPriorityTitle") }
        TaskVLine {}
        Caption { width: 148; text: App.l.text("taskStatusTitle") }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: App.c.divider
    }

    component Caption: Item {
        property alias text: label.text
        property bool leftAligned: false

        height: parent.height

        AppText {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            x: parent.leftAligned ? 12 : 4
            width: parent.width - x - 4
            horizontalAlignment: parent.leftAligned ? Text.AlignLeft : Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: AppTypography.meta(App.c).withWeight(500).withColor(App.c.textSecondary)
        }
    }
}
