import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One kanban card: the task's group (when the board knows it), the title (three lines at most,
// dimmed once done), then the assignees and, at the right, the counts, the due date and the
// priority flag. `dragging` is the raised copy that follows the pointer.
Rectangle {
    id: root

    property var task: ({ id: 0, title: "", status: "todo", assignees: [], checklist: [], attachments: [], updatesCount: 0 })
    property var group
    property bool dragging: false
    readonly property bool done: task && task.doneAt !== undefined && task.doneAt !== null
    readonly property bool overdue: task ? TaskText.overdue(task) : false
    readonly property bool hasDue: task && task.dueAt !== undefined && task.dueAt !== null

    objectName: "kanbanCard"
    implicitHeight: body.implicitHeight + 24
    height: implicitHeight
    radius: 8
    color: App.c.surface
    border.width: 0.5
    border.color: App.c.divider

    SoftShadow {
        id: shadow

        visible: root.dragging
        anchors.fill: parent
        anchors.margins: -reach
        z: -1
        radius: 8
        blurRadius: 8
        offsetY: 3
        color: App.c.shadow
    }

    ColumnLayout {
        id: body

        x: 12
        y: 12
        width: parent.width - 24
        spacing: 0

        Row {
            objectName: "cardGroup"
            visible: root.group !== undefined && root.group !== null
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            spacing: 6

            TaskDot {
                anchors.verticalCenter: parent.verticalCenter
                size: 8
                color: visible ? TaskText.groupColor(App.c, root.group) : "transparent"
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: body.width - 14
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.group ? root.group.name : ""
                textStyle: AppTypography.meta(App.c).withSize(11.5)
            }
        }

        AppText {
            objectName: "cardTitle"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            text: root.task ? root.task.title : ""
            textStyle: AppTypography.body(App.c).withSize(14.5)
                       .withColor(root.done ? App.c.textSecondary : App.c.text)
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            AssigneeStack {
                Layout.alignment: Qt.AlignBottom
                assignees: root.task ? root.task.assignees : []
                size: 24
                most: 3
            }

            Flow {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                layoutDirection: Qt.RightToLeft
                spacing: 8

                PriorityLabel {
                    compact: true
                    priority: root.task ? root.task.priority : undefined
                }
                Row {
                    objectName: "cardDue"
                    visible: root.hasDue
                    spacing: 3

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        name: "calendar_month"
                        color: root.overdue ? App.c.danger : App.c.textTertiary
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.hasDue ? TaskText.date(App.l, root.task.dueAt) : ""
                        textStyle: AppTypography.meta(App.c).withWeight(root.overdue ? 700 : 600)
                                   .withColor(root.overdue ? App.c.danger : App.c.textTertiary)
                    }
                }
                TaskMetaIcons {
                    task: root.task
                }
            }
        }
    }
}
