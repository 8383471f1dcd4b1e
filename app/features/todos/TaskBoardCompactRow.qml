import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vexlo

// One task of the narrow board table: a tab in the group's colour, the title (two lines at
// most) over a line of priority, due date and counts (only when there is one), and at the
// right the assignees and the status pill, which picks a new status. A click elsewhere opens
// the task.
AbstractButton {
    id: root

    // A blank task until the row gets its own.
    property var task: ({ id: 0, title: "", status: "todo", assignees: [], checklist: [], attachments: [], updatesCount: 0 })
    property color tone
    property TaskPickers pickers
    property SnackHost snacks: null
    readonly property string status: TaskText.effectiveStatus(task)
    readonly property bool overdue: TaskText.overdue(task)
    readonly property bool hasDue: task.dueAt !== undefined && task.dueAt !== null
    readonly property bool hasPriority: task.priority !== undefined && task.priority !== null && task.priority !== ""
    readonly property bool hasSecondLine: hasPriority || hasDue || task.updatesCount > 0
                                          || task.checklist.length > 0 || task.attachments.length > 0

    objectName: "compactRow"
    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    hoverEnabled: true
    background: Rectangle {
        color: "transparent"

        Ripple {
            clip: true
            anchors.fill: parent
            pressed: root.pressed
            anchor: root
            active: root.down || root.hovered
            color: App.c.pressed
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.5
            color: App.c.divider
        }
    }
    onClicked: App.navigator.taskDetail(root.task)

    contentItem: RowLayout {
        spacing: 10

        Rectangle {
            objectName: "rowTab"
            Layout.preferredWidth: 4
            Layout.preferredHeight: 34
            color: root.tone
            radius: 2
            // Square on the left, round on the right.
            Rectangle {
                width: 2
                height: parent.height
                color: parent.color
            }
        }

        ColumnLayout {
            id: texts

            Layout.fillWidth: true
            spacing: 4

            AppText {
                objectName: "rowTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                text: root.task.title
                textStyle: AppTypography.rowTitle(App.c).withSize(15)
                           .withColor(root.status === "done" ? App.c.textSecondary : App.c.text)
            }

            Row {
                objectName: "rowMeta"
                visible: root.hasSecondLine
                spacing: 6

                PriorityLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    compact: true
                    priority: root.task.priority
                }
                AppIcon {
                    visible: root.hasDue
                    anchors.verticalCenter: parent.verticalCenter
                    width: 13
                    height: 13
                    name: "calendar_month"
                    color: root.overdue ? App.c.danger : App.c.textTertiary
                }
                AppText {
                    objectName: "rowDue"
                    visible: root.hasDue
                    anchors.verticalCenter: parent.verticalCenter
                    text: visible ? TaskText.date(App.l, root.task.dueAt) : ""
                    textStyle: AppTypography.meta(App.c).withWeight(root.overdue ? 700 : 600)
                               .withColor(root.overdue ? App.c.danger : App.c.textTertiary)
                }
                TaskMetaIcons {
                    anchors.verticalCenter: parent.verticalCenter
                    task: root.task
                }
            }
        }

        AssigneeStack {
            assignees: root.task.assignees
            size: 26
            most: 2
        }

        StatusPill {
            id: pill

            objectName: "rowStatus"
            Layout.preferredWidth: 100
            Layout.preferredHeight: 30
            tappable: true
            status: root.status
            onTapped: root.pickers.editStatus(pill, root.task, root.snacks)
        }
    }
    leftPadding: 0
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
}
