import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// What the floating button of the tasks screen offers a manager: "New task" gives "task",
// "New board" gives "board" (see TaskPopup).
TaskPopup {
    id: root

    shape: "sheet"

    contentItem: ColumnLayout {
        spacing: 0

        Repeater {
            model: [
                { value: "task", icon: "check_circle", label: App.l.text("taskNewTask") },
                { value: "board", icon: "view_kanban", label: App.l.text("taskNewBoard") }
            ]

            ItemDelegate {
                id: option

                required property var modelData

                objectName: "quickAdd_" + modelData.value
                Layout.fillWidth: true
                onClicked: root.finish(modelData.value)
                contentItem: RowLayout {
                    spacing: 16

                    AppIcon {
                        width: 22
                        height: 22
                        name: option.modelData.icon
                        color: App.c.textSecondary
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: option.modelData.label
                        textStyle: AppTypography.body(App.c)
                    }
                }
            }
        }
    }
}
