import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The overlapping photos of a task's assignees, at most `most` of them, then a "+N" bubble
// for the rest; the tooltip names everyone. Without assignees it takes no space.
//   AssigneeStack { assignees: task.assignees; size: 28; most: 3 }
Item {
    id: root

    property var assignees: []
    property real size: 28
    property int most: 3
    readonly property var layout: TaskText.stackLayout(assignees.length, size, most)

    implicitWidth: layout.width
    implicitHeight: assignees.length > 0 ? size : 0
    visible: assignees.length > 0
    Accessible.role: Accessible.StaticText
    Accessible.name: TaskText.assigneeNames(assignees)

    Repeater {
        model: root.layout.shown

        Rectangle {
            required property int index
            readonly property var person: root.assignees[index]

            objectName: "stackPhoto"
            x: index * root.layout.step
            z: index
            width: root.size
            height: root.size
            radius: root.size / 2
            color: App.c.surface

            PersonAvatar {
                anchors.centerIn: parent
                size: root.size - 3
                name: parent.person ? parent.person.name : ""
                email: parent.person ? parent.person.email : ""
            }
        }
    }

    Rectangle {
        objectName: "stackExtra"
        visible: root.layout.extra > 0
        x: root.layout.bubbleX
        z: root.layout.shown + 1
        anchors.verticalCenter: parent.verticalCenter
        width: root.layout.bubble
        height: root.layout.bubble
        radius: width / 2
        color: App.c.fill

        AppText {
            objectName: "stackExtraText"
            anchors.centerIn: parent
            text: "+" + root.layout.extra
            textStyle: AppTypography.meta(App.c).withSize(0.36 * root.size)
        }
    }

    HoverHandler {
        id: hover
    }
    PlainToolTip {
        objectName: "assigneeTip"
        shown: hover.hovered && root.assignees.length > 0
        text: TaskText.assigneeNames(root.assignees)
    }
}
