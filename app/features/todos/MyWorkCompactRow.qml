import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vexlo

// One narrow row of My work: the title over its origin and due date (opens the task), a
// priority button and the status pill, each picking a new value.
AbstractButton {
    id: root

    // A blank task until the row gets its own.
    property var task: ({ id: 0, title: "", status: "todo", assignees: [], checklist: [], attachments: [], updatesCount: 0 })
    property var origin: ({ show: false, text: "", color: "transparent" })
    property TaskPickers pickers
    property SnackHost snacks: null
    readonly property string status: TaskText.effectiveStatus(task)
    readonly property bool overdue: TaskText.overdue(task)
    readonly property bool hasDue: task.dueAt !== undefined && task.dueAt !== null
    readonly property bool hasPriority: task.priority !== undefined && task.priority !== null && task.priority !== ""

    objectName: "myWorkCompactRow"
    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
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
        spacing: 8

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
            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                MyWorkOrigin {
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    origin: root.origin
                    maxWidth: texts.width - (root.hasDue ? due.implicitWidth + 24 : 0)
                }
                AppIcon {
                    visible: root.hasDue
                    width: 13
                    height: 13
                    name: "event"
                    color: root.overdue ? App.c.danger : App.c.textTertiary
                }
                AppText {
                    id: due

                    objectName: "rowDue"
                    visible: root.hasDue
                    text: root.hasDue ? TaskText.date(App.l, root.task.dueAt) : ""
                    textStyle: AppTypography.meta(App.c).withWeight(root.overdue ? 700 : 600)
                               .withColor(root.overdue ? App.c.danger : App.c.textTertiary)
                }
            }
        }

        AbstractButton {
            id: priorityButton

            objectName: "priorityButton"
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            background: Rectangle {
                radius: 6
                color: priorityButton.hovered ? App.c.hover : "transparent"
            }
            onClicked: root.pickers.editPriority(priorityButton, root.task, root.snacks)

            AppText {
                visible: !root.hasPriority
                anchors.centerIn: parent
                text: "—"
                textStyle: AppTypography.meta(App.c)
            }
            PriorityLabel {
                anchors.centerIn: parent
                compact: true
                priority: root.task.priority
            }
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
}
