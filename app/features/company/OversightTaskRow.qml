import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One task in the task overview: the done toggle, the title (struck through once done), the
// board and the people, the status pill, the priority and the due date (red and bold while
// overdue), and the bin. A tap elsewhere on the row opens the task.
//   OversightTaskRow { row: taskRow; onOpened: ...; onToggled: ...; onStatusTapped: (pill) => ...; onDeleteTapped: (bin) => ... }
ItemDelegate {
    id: root

    property var row: ({})

    signal opened()
    signal toggled()
    signal statusTapped(Item pill)
    signal deleteTapped(Item bin)

    objectName: "taskRow"
    leftPadding: 4
    rightPadding: 4
    topPadding: 8
    bottomPadding: 8
    onClicked: root.opened()

    contentItem: RowLayout {
        spacing: 0

        ToolButton {
            objectName: "doneToggle"
            Layout.alignment: Qt.AlignTop
            icon.source: root.row.done ? "qrc:/Vexlo/assets/icons/check_circle_filled.svg"
                                       : "qrc:/Vexlo/assets/icons/radio_button_unchecked.svg"
            icon.color: root.row.done ? App.c.accent : App.c.textSecondary
            ToolTip.visible: hovered
            ToolTip.text: App.l.text(root.row.done ? "oversightOpen" : "oversightDone")
            onClicked: root.toggled()
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                readonly property var style: AppTypography.rowTitle(App.c)

                objectName: "taskTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                textFormat: Text.PlainText
                font.family: style.font.family
                font.pointSize: style.font.pointSize
                font.weight: style.font.weight
                font.strikeout: root.row.done === true
                color: root.row.done ? App.c.textTertiary : App.c.text
                text: root.row.title || ""
            }
            AppText {
                objectName: "taskSubtitle"
                Layout.fillWidth: true
                visible: text !== ""
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.row.subtitle || ""
                textStyle: AppTypography.rowSubtitle(App.c)
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 10

                StatusPill {
                    id: pill

                    objectName: "statusPill"
                    height: 26
                    tappable: true
                    status: root.row.status || "todo"
                    onTapped: root.statusTapped(pill)
                }
                PriorityLabel {
                    objectName: "priorityLabel"
                    height: 26
                    visible: root.row.priority !== undefined && root.row.priority !== null
                    priority: root.row.priority
                }
                Row {
                    objectName: "dueDate"
                    height: 26
                    spacing: 3
                    visible: root.row.due !== undefined && root.row.due !== ""

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        name: "calendar_month"
                        color: root.row.overdue ? App.c.danger : App.c.textTertiary
                    }
                    AppText {
                        objectName: "dueText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.row.due || ""
                        textStyle: root.row.overdue ? AppTypography.meta(App.c).withColor(App.c.danger).withWeight(700)
                                                    : AppTypography.meta(App.c)
                    }
                }
            }
        }

        ToolButton {
            id: bin

            objectName: "deleteButton"
            Layout.alignment: Qt.AlignTop
            icon.source: "qrc:/Vexlo/assets/icons/delete.svg"
            icon.color: App.c.textTertiary
            ToolTip.visible: hovered
            ToolTip.text: App.l.text("taskDelete")
            onClicked: root.deleteTapped(bin)
        }
    }
}
