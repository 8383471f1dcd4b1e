import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A task's priority: a flag in the priority's colour with its caption, or the flag alone with
// the caption as a tooltip when `compact`. No priority shows "—", or nothing when compact.
//   PriorityLabel { priority: task.priority; compact: true }
Item {
    id: root

    property var priority
    property bool compact: false
    readonly property bool none: priority === undefined || priority === null || priority === ""
    readonly property color tone: TaskText.priorityColor(App.c, priority)
    readonly property string caption: TaskText.priorityLabel(App.l, priority)

    visible: !(compact && none)
    implicitWidth: visible ? row.implicitWidth : 0
    implicitHeight: visible ? Math.max(18, row.implicitHeight) : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: caption

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        AppIcon {
            objectName: "priorityFlag"
            visible: !root.none
            anchors.verticalCenter: parent.verticalCenter
            width: 15
            height: 15
            name: "outlined_flag"
            color: root.tone
        }

        AppText {
            objectName: "priorityCaption"
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.caption
            textStyle: root.none ? AppTypography.meta(App.c).withSize(13)
                       : AppTypography.body(App.c).withSize(13).withLineHeight(1.2)
                         .withWeight(root.priority === "high" || root.priority === "urgent" ? 600 : 500)
                         .withColor(root.priority === "high" || root.priority === "urgent"
                                    ? root.tone : App.c.textSecondary)
        }
    }

    HoverHandler {
        id: hover
        enabled: root.compact
    }
    PlainToolTip {
        shown: root.compact && hover.hovered
        text: root.caption
    }
}
