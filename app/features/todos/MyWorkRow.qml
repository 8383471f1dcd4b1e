import QtQuick
import QtQuick.Controls
import Vexlo

// One wide row of My work: the title with its counts and origin (opens the task), then the
// Due date, Priority and Status cells, each editing its value with the picker at the cell.
Item {
    id: root

    // A blank task until the row gets its own.
    property var task: ({ id: 0, title: "", status: "todo", assignees: [], checklist: [], attachments: [], updatesCount: 0 })
    property var origin: ({ show: false, text: "", color: "transparent" })
    property TaskPickers pickers
    property SnackHost snacks: null
    readonly property string status: TaskText.effectiveStatus(task)
    readonly property bool overdue: TaskText.overdue(task)
    readonly property bool hasDue: task.dueAt !== undefined && task.dueAt !== null

    objectName: "myWorkRow"

    Row {
        height: parent.height

        TaskCell {
            objectName: "taskCell"
            width: root.width - 112 - 124 - 148 - 1.5
            onClicked: App.navigator.taskDetail(root.task)

            Column {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                width: parent.width - 24
                spacing: 3

                Row {
                    width: parent.width

                    AppText {
                        objectName: "rowTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - meta.implicitWidth)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: root.task.title
                        textStyle: AppTypography.rowTitle(App.c).withSize(14.5)
                                   .withColor(root.status === "done" ? App.c.textSecondary : App.c.text)
                    }
                    TaskMetaIcons {
                        id: meta

                        anchors.verticalCenter: parent.verticalCenter
                        task: root.task
                    }
                }
                MyWorkOrigin {
                    origin: root.origin
                    maxWidth: parent.width
                }
            }
        }
        TaskVLine {}
        TaskCell {
            id: dueCell

            objectName: "dueCell"
            width: 112
            onClicked: root.pickers.editDue(dueCell, root.task, root.snacks)

            AppIcon {
                visible: !root.hasDue
                anchors.centerIn: parent
                width: 17
                height: 17
                opacity: 0.6
                name: "event"
                color: App.c.textTertiary
            }
            AppText {
                objectName: "rowDue"
                visible: root.hasDue
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 8)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.hasDue ? TaskText.date(App.l, root.task.dueAt) : ""
                textStyle: AppTypography.rowSubtitle(App.c).withSize(13.5).withWeight(root.overdue ? 700 : 500)
                           .withColor(root.overdue ? App.c.danger : App.c.textSecondary)
            }
        }
        TaskVLine {}
        TaskCell {
            id: priorityCell

            objectName: "priorityCell"
            width: 124
            onClicked: root.pickers.editPriority(priorityCell, root.task, root.snacks)

            PriorityLabel {
                anchors.centerIn: parent
                priority: root.task.priority
            }
        }
        TaskVLine {}
        Item {
            width: 148
            height: parent.height

            StatusPill {
                id: pill

                objectName: "rowStatus"
                anchors.fill: parent
                anchors.margins: 5
                tappable: true
                status: root.status
                onTapped: root.pickers.editStatus(pill, root.task, root.snacks)
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: App.c.divider
    }
}
