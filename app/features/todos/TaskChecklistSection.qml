import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The checklist of a task's detail: a row per line (tick, title, remove) and the entry line.
// Every change applies at once; a line still on its way to the server (negative id) is shown
// faded and cannot be removed yet. Refusals go to `snacks`.
Column {
    id: root

    required property var task
    required property TaskEdits edits
    property SnackHost snacks: null

    width: parent ? parent.width : 360

    Repeater {
        model: root.task ? root.task.checklist : []

        RowLayout {
            id: line

            required property var modelData
            readonly property bool pending: modelData.id < 0

            objectName: "checklistRow"
            width: root.width
            height: 40
            spacing: 8

            ToolButton {
                objectName: "checklistToggle"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                padding: 5
                Accessible.name: line.modelData.title
                contentItem: AppIcon {
                    width: 22
                    height: 22
                    name: line.modelData.isDone ? "check_circle_filled" : "radio_button_unchecked"
                    color: line.modelData.isDone ? App.c.accent : App.c.textTertiary
                }
                onClicked: root.edits.toggleChecklistItem(root.task.id, line.modelData, root.snacks)
            }

            AppText {
                objectName: "checklistTitle"
                Layout.fillWidth: true
                opacity: line.pending ? 0.6 : 1
                elide: Text.ElideRight
                text: line.modelData.title
                textStyle: AppTypography.rowTitle(App.c).withColor(line.modelData.isDone ? App.c.textTertiary : App.c.text)

                // A done line is struck through.
                Rectangle {
                    objectName: "checklistStrike"
                    visible: line.modelData.isDone
                    y: parent.height / 2
                    width: Math.min(parent.paintedWidth, parent.width)
                    height: 1
                    color: App.c.textTertiary
                }
            }

            ToolButton {
                objectName: "checklistRemove"
                visible: !line.pending
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                padding: 5
                contentItem: AppIcon {
                    width: 18
                    height: 18
                    name: "close"
                    color: App.c.textTertiary
                }
                onClicked: root.edits.removeChecklistItem(root.task.id, line.modelData, root.snacks)
            }
        }
    }

    RowLayout {
        width: root.width
        spacing: 12

        AppIcon {
            Layout.leftMargin: 5
            width: 22
            height: 22
            name: "radio_button_unchecked"
            color: App.c.textTertiary
        }

        // The text stays until the step has been added: a refusal leaves it to send again.
        // While the step is on its way the field waits, so the same step is not sent twice.
        TextField {
            id: adder

            property bool adding: false

            function submit() {
                const title = text.trim()
                if (title === "" || adding)
                    return
                adding = true
                root.edits.addChecklistItem(root.task.id, title, root.snacks, (ok) => {
                    if (ok)
                        clear()
                    adding = false
                    forceActiveFocus()
                })
            }

            objectName: "checklistAdder"
            Layout.fillWidth: true
            enabled: !adding
            placeholderText: App.l.text("taskAddStep")
            background: null
            font: AppTypography.rowTitle(App.c).font
            onAccepted: submit()
        }

        ToolButton {
            objectName: "checklistAdd"
            enabled: !adder.adding
            contentItem: AppIcon {
                width: 22
                height: 22
                name: "add"
                color: App.c.accent
            }
            onClicked: adder.submit()
        }
    }
}
