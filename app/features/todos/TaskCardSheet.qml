import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The sheet a kanban card opens on a narrow window: the task's title, one row per status (the
// current one ticked) and "Open task". A status row gives that status, "Open task" gives
// "open" (see TaskPopup).
TaskPopup {
    id: root

    property var task
    readonly property string current: task ? TaskText.effectiveStatus(task) : "todo"

    shape: "sheet"

    contentItem: ColumnLayout {
        spacing: 0

        AppText {
            objectName: "sheetTitle"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            text: root.task ? root.task.title : ""
            textStyle: AppTypography.navTitle(App.c)
        }

        Repeater {
            model: TaskText.statuses

            ItemDelegate {
                id: row

                required property var modelData

                objectName: "sheetStatus"
                Layout.fillWidth: true
                onClicked: root.finish(modelData)
                contentItem: RowLayout {
                    spacing: 12

                    TaskDot {
                        size: 12
                        color: TaskText.statusColor(App.c, row.modelData)
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: TaskText.statusLabel(App.l, row.modelData)
                        textStyle: AppTypography.body(App.c)
                    }
                    AppIcon {
                        objectName: "sheetTick"
                        visible: row.modelData === root.current
                        width: 20
                        height: 20
                        name: "check"
                        color: App.c.accent
                    }
                }
            }
        }

        AppDivider {
            Layout.fillWidth: true
        }

        ItemDelegate {
            objectName: "sheetOpen"
            Layout.fillWidth: true
            onClicked: root.finish("open")
            contentItem: RowLayout {
                spacing: 12

                AppIcon {
                    width: 20
                    height: 20
                    name: "open_in_new"
                    color: App.c.textSecondary
                }
                AppText {
                    Layout.fillWidth: true
                    text: App.l.text("taskOpenTask")
                    textStyle: AppTypography.body(App.c)
                }
            }
        }

        Item {
            Layout.preferredHeight: 8
        }
    }
}
