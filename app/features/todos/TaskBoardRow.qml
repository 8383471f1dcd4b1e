import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// One task of the wide board table: the group's colour strip, then the Task, Owner, Status,
// Due date and Priority cells (the fixed ones 120, 148, 112 and 124 wide). The title opens the
// task; each other cell edits its value with its picker, opened at the cell.
Item {
    id: root

    // A blank task until the row gets its own.
    property var task: ({ id: 0, title: "", status: "todo", assignees: [], checklist: [], attachments: [], updatesCount: 0 })
    property var board
    property color tone
    property TaskPickers pickers
    property SnackHost snacks: null
    readonly property string status: TaskText.effectiveStatus(task)
    readonly property bool overdue: TaskText.overdue(task)

    objectName: "tableRow"

    Rectangle {
        objectName: "rowStrip"
        width: 4
        height: parent.height
        color: root.tone
    }

    Row {
        x: 4
        height: parent.height

        TaskCell {
            objectName: "taskCell"
            width: root.width - 4 - 506
            onClicked: App.navigator.taskDetail(root.task)

            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                width: parent.width - 24
                spacing: 0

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
        }
        TaskVLine {}
        TaskCell {
            id: ownerCell

            objectName: "ownerCell"
            width: 120
            onClicked: root.pickers.editPeople(ownerCell, root.task, root.board, root.snacks)

            AppIcon {
                objectName: "addPersonIcon"
                visible: root.task.assignees.length === 0
                anchors.centerIn: parent
                width: 18
                height: 18
                name: "person_add"
                color: App.c.textTertiary
            }
            AssigneeStack {
                anchors.centerIn: parent
                assignees: root.task.assignees
                size: 28
                most: 3
            }
        }
        TaskVLine {}
        TaskCell {
            id: statusCell

            objectName: "statusCell"
            width: 148
            onClicked: root.pickers.editStatus(pill, root.task, root.snacks)

            StatusPill {
                id: pill

                objectName: "rowStatus"
                anchors.fill: parent
                anchors.margins: 5
                status: root.status
            }
        }
        TaskVLine {}
        TaskCell {
            id: dueCell

            objectName: "dueCell"
            width: 112
            onClicked: root.pickers.editDue(dueCell, root.task, root.snacks)

            AppIcon {
                visible: root.task.dueAt === undefined || root.task.dueAt === null
                anchors.centerIn: parent
                width: 17
                height: 17
                opacity: 0.6
                name: "calendar_month"
                color: App.c.textTertiary
            }
            AppText {
                objectName: "rowDue"
                visible: root.task.dueAt !== undefined && root.task.dueAt !== null
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 8)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: visible ? TaskText.date(App.l, root.task.dueAt) : ""
                textStyle: root.overdue
                           ? AppTypography.body(App.c).withSize(13.5).withWeight(700).withColor(App.c.danger)
                           : AppTypography.body(App.c).withSize(13.5).withWeight(500).withColor(App.c.textSecondary)
            }
        }
        TaskVLine {}
        TaskCell {
            id: priorityCell

            objectName: "priorityCell"
            width: 124
            onClicked: root.pickers.editPriority(priorityCell, root.task, root.snacks)

            PriorityLabel {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: Math.min(implicitWidth, parent.width - 16)
                priority: root.task.priority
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
