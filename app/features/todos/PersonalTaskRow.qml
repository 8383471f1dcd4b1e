import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vexlo

// One task of the personal list: a status button (toggled() between done and not started),
// the title (struck through once done) and, when there is anything to say, a line with the
// priority flag, the due date and note, and the counts. A click elsewhere is clicked().
AbstractButton {
    id: root

    // A blank task until the row gets its own.
    property var task: ({ id: 0, title: "", status: "todo", assignees: [], checklist: [], attachments: [], updatesCount: 0 })
    // {text, overdue}
    property var summary: ({ text: "", overdue: false })
    readonly property string status: TaskText.effectiveStatus(task)
    readonly property bool hasPriority: task.priority !== undefined && task.priority !== null && task.priority !== ""
    readonly property bool secondLine: summary.text !== "" || task.checklist.length > 0
                                       || task.attachments.length > 0 || hasPriority

    signal toggled()

    objectName: "personalRow"
    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    leftPadding: 8
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true
    background: Ripple {
        clip: true
        pressed: root.pressed
        anchor: root
        active: root.down || root.hovered
        color: App.c.pressed
    }

    contentItem: RowLayout {
        spacing: 8

        ToolButton {
            id: toggle

            objectName: "statusButton"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 40
            implicitHeight: 40
            Accessible.name: TaskText.statusLabel(App.l, root.status)
            contentItem: AppIcon {
                objectName: "statusIcon"
                width: 26
                height: 26
                name: root.status === "done" ? "check_circle_filled"
                    : root.status === "doing" ? "autorenew"
                    : root.status === "stuck" ? "error" : "radio_button_unchecked"
                color: TaskText.statusColor(App.c, root.status)
            }
            onClicked: root.toggled()
        }

        ColumnLayout {
            id: texts

            Layout.fillWidth: true
            spacing: 3

            Text {
                readonly property var style: AppTypography.rowTitle(App.c)

                objectName: "rowTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                textFormat: Text.PlainText
                font.family: style.font.family
                font.pointSize: style.font.pointSize
                font.weight: style.font.weight
                font.strikeout: root.status === "done"
                color: root.status === "done" ? App.c.textTertiary : App.c.text
                text: root.task.title
            }

            RowLayout {
                objectName: "rowSecondLine"
                visible: root.secondLine
                Layout.fillWidth: true
                spacing: 0

                PriorityLabel {
                    Layout.rightMargin: visible ? 6 : 0
                    compact: true
                    priority: root.task.priority
                }
                AppText {
                    objectName: "rowSummary"
                    visible: root.summary.text !== ""
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: root.summary.text
                    textStyle: AppTypography.rowSubtitle(App.c)
                               .withColor(root.summary.overdue ? App.c.danger : App.c.textSecondary)
                }
                TaskMetaIcons {
                    task: root.task
                }
                Item {
                    visible: root.summary.text === ""
                    Layout.fillWidth: true
                }
            }
        }
    }
}
