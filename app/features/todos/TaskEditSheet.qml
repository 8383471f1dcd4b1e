import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// Creates a task or edits every field of one in a bottom sheet. Nothing is sent before
// "Add"/"Save"; the sheet then waits, busy, for the server: it closes on success and, on a
// refusal, stays with everything typed and the server's message. "Delete" (existing tasks
// only) closes it with {value: "delete"}; the caller asks before deleting.
//   pickers.openEditor(task, viewBoardId, App.snacks)
TaskPopup {
    id: root

    required property var pickers
    property var task
    property var viewBoard

    shape: "sheet"
    closePolicy: work.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    bottomPadding: 16 + Qt.inputMethod.keyboardRectangle.height

    TaskSheetModel {
        id: work

        app: App
        Component.onCompleted: start(root.task, root.viewBoard)
        onSaved: root.finish("saved")
    }

    contentItem: Flickable {
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form

            width: parent.width
            spacing: 10

            AppText {
                objectName: "sheetTitle"
                text: work.isNew ? App.l.text("taskNewTask") : App.l.text("taskSheetTitle")
                textStyle: AppTypography.screenTitle(App.c)
            }

            TextField {
                id: titleField

                objectName: "titleField"
                Layout.fillWidth: true
                placeholderText: App.l.text("taskTitleHint")
                text: root.task ? root.task.title : ""
                enabled: !work.busy
                Component.onCompleted: if (work.isNew) forceActiveFocus()
            }

            TextArea {
                id: noteField

                objectName: "noteField"
                Layout.fillWidth: true
                Layout.maximumHeight: 4 * 22 + 24
                placeholderText: App.l.text("taskNoteHeader")
                wrapMode: TextEdit.Wrap
                text: root.task && root.task.note !== undefined ? root.task.note : ""
                enabled: !work.busy
            }

            SegmentSwitch {
                objectName: "statusSwitch"
                Layout.fillWidth: true
                options: TaskText.statuses
                value: work.status
                labelOf: (s) => TaskText.statusLabel(App.l, s)
                enabled: !work.busy
                onChanged: (s) => work.status = s
            }

            SegmentSwitch {
                objectName: "prioritySwitch"
                Layout.fillWidth: true
                options: ["", "low", "medium", "high", "urgent"]
                value: work.priority === undefined ? "" : work.priority
                labelOf: (p) => TaskText.priorityLabel(App.l, p === "" ? undefined : p)
                enabled: !work.busy
                onChanged: (p) => work.priority = (p === "" ? undefined : p)
            }

            SettingsRow {
                id: groupRow

                objectName: "groupRow"
                visible: work.showGroup
                Layout.fillWidth: true
                icon: "view_agenda"
                title: App.l.text("taskGroupTitle")
                tappable: !work.busy
                value: work.groupName
                onTapped: root.pickers.pickGroup(groupRow, work.board, work.groupId, (id) => {
                    if (id !== undefined)
                        work.groupId = id
                })
            }

            SettingsRow {
                id: peopleRow

                objectName: "peopleRow"
                visible: work.boardFlag
                Layout.fillWidth: true
                icon: "group"
                title: App.l.text("taskAssigneesTitle")
                tappable: !work.busy
                value: TaskText.peopleLabel(App.l, work.people)
                onTapped: root.pickers.pickAssignees(peopleRow, work.people,
                                                     work.board ? work.board.domain : undefined, (people) => {
                    if (people !== undefined)
                        work.people = people
                })
            }

            SettingsRow {
                id: startRow

                objectName: "startRow"
                Layout.fillWidth: true
                icon: "event_available"
                title: App.l.text("taskStartTitle")
                tappable: !work.busy
                value: work.startAt !== undefined ? TaskText.date(App.l, work.startAt)
                                                  : App.l.text("taskNoStartDate")
                onTapped: root.pickers.pickDate(startRow, work.startAt, title, (picked) => {
                    if (picked !== undefined)
                        work.startAt = picked.value === null ? undefined : picked.value
                })
            }

            SettingsRow {
                id: dueRow

                objectName: "dueRow"
                Layout.fillWidth: true
                icon: "event"
                title: App.l.text("taskDueTitle")
                tappable: !work.busy
                value: work.dueAt !== undefined ? TaskText.date(App.l, work.dueAt)
                                                                    : App.l.text("taskNoDueDate")
                onTapped: root.pickers.pickDate(dueRow, work.dueAt, title, (picked) => {
                    if (picked !== undefined)
                        work.dueAt = picked.value === null ? undefined : picked.value
                })
            }

            AppText {
                objectName: "sheetError"
                visible: work.error !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: work.error
                textStyle: AppTypography.body(App.c).withSize(13.5).withColor(App.c.danger)
            }

            PrimaryButton {
                objectName: "sheetSave"
                Layout.fillWidth: true
                Layout.topMargin: 16 - 10
                label: work.isNew ? App.l.text("taskAdd") : App.l.text("taskSave")
                busy: work.busy
                onClicked: work.save(titleField.text, noteField.text)
            }

            Button {
                objectName: "sheetDelete"
                visible: !work.isNew
                enabled: !work.busy
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: App.l.text("taskDelete")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.danger
                onClicked: root.finish("delete")
            }
        }
    }
}
