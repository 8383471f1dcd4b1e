import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One task in full: where it belongs, its title and properties, its note, checklist, files
// and updates. It holds no copy of the task: every change of it (here, in a list behind it, a
// server's answer, a rollback) shows at once. When the task is gone from the tasks state the
// screen closes its own route (closeRequested), and any picker open over it closes with it.
// In the side panel `snacks` is the panel's snack bar and `windowSnacks` the window's.
//   TaskDetailScreen { taskId: 7; viewBoard: 2; inPanel: true; snacks: panelSnacks }
Rectangle {
    id: root

    objectName: "taskDetailScreen"

    property int taskId: 0
    property var viewBoard
    property bool inPanel: false
    property SnackHost snacks: null
    property SnackHost windowSnacks: snacks
    readonly property var task: detail.task
    readonly property var view: detail.view

    signal closeRequested()

    color: App.c.background

    TaskDetailModel {
        id: detail

        app: App
        taskId: root.taskId
        onVanished: {
            if (pickers.openPicker)
                pickers.openPicker.close()
            Qt.callLater(root.closeRequested)
        }
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    TaskPickers {
        id: pickers
        edits: taskEdits
    }

    function deleteTask() {
        const current = detail.task
        pickers.confirm(null, current.title, App.l.text("taskDeleteQuestion"), (yes) => {
            // In the panel the detail closes before the server answers: a refusal is told by
            // the window.
            if (yes && detail.present)
                taskEdits.remove(current, root.inPanel ? root.windowSnacks : root.snacks)
        })
    }

    function editTask() {
        pickers.openEditor(detail.task, root.viewBoard, root.inPanel ? root.windowSnacks : root.snacks)
    }

    // --- header ------------------------------------------------------------------------------

    Rectangle {
        id: header

        width: parent.width
        height: 56
        color: App.c.background

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 4

            ToolButton {
                objectName: root.inPanel ? "closeButton" : "backButton"
                PlainToolTip {
                    shown: parent.hovered
                    text: App.l.text("taskClose")
                }
                Accessible.name: App.l.text("taskClose")
                contentItem: AppIcon {
                    width: 22
                    height: 22
                    name: root.inPanel ? "close" : "arrow_back"
                    color: App.c.text
                }
                onClicked: root.closeRequested()
            }

            TaskDot {
                objectName: "originDot"
                visible: detail.present && root.view.originDot
                size: 10
                color: detail.present ? root.view.originColor : "transparent"
            }

            AppText {
                objectName: "origin"
                Layout.fillWidth: true
                Layout.leftMargin: visible && detail.present && root.view.originDot ? 4 : 0
                elide: Text.ElideRight
                maximumLineCount: 1
                text: detail.present ? root.view.origin : ""
                textStyle: AppTypography.navTitle(App.c).withSize(15.5).withColor(App.c.textSecondary)
            }

            ToolButton {
                objectName: "editButton"
                enabled: detail.present
                PlainToolTip {
                    shown: parent.hovered
                    text: App.l.text("taskEdit")
                }
                Accessible.name: App.l.text("taskEdit")
                contentItem: AppIcon { width: 22; height: 22; name: "edit"; color: App.c.text }
                onClicked: root.editTask()
            }
            ToolButton {
                objectName: "deleteButton"
                enabled: detail.present
                PlainToolTip {
                    shown: parent.hovered
                    text: App.l.text("taskDelete")
                }
                Accessible.name: App.l.text("taskDelete")
                contentItem: AppIcon { width: 22; height: 22; name: "delete"; color: App.c.text }
                onClicked: root.deleteTask()
            }
        }
    }

    // --- body --------------------------------------------------------------------------------

    Flickable {
        id: body

        objectName: "detailBody"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: content.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        visible: detail.present
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: 20
            width: body.width - 40
            spacing: 0

            AppText {
                objectName: "taskTitle"
                width: parent.width
                wrapMode: Text.Wrap
                bottomPadding: 12
                text: detail.present ? root.view.title : ""
                textStyle: AppTypography.screenTitle(App.c).withSize(22).withLineHeight(1.25)
            }

            // _Props
            TaskPropRow {
                objectName: "statusRow"
                icon: "check_circle"
                label: App.l.text("taskStatusTitle")
                clickable: true
                onClicked: (area) => pickers.editStatus(area, root.task, root.snacks)
                StatusPill {
                    objectName: "statusPill"
                    height: 30
                    status: detail.present ? root.view.status : "todo"
                }
            }
            TaskPropRow {
                objectName: "priorityRow"
                icon: "outlined_flag"
                label: App.l.text("taskPriorityTitle")
                clickable: true
                onClicked: (area) => pickers.editPriority(area, root.task, root.snacks)
                PriorityLabel {
                    objectName: "priorityLabel"
                    priority: detail.present ? root.view.priority : undefined
                }
            }
            TaskPropRow {
                objectName: "groupRow"
                visible: detail.present && root.view.showGroup
                height: visible ? implicitHeight : 0
                icon: "view_agenda"
                label: App.l.text("taskGroupTitle")
                clickable: true
                onClicked: (area) => pickers.editGroup(area, root.task, detail.board, root.snacks)
                Row {
                    spacing: 8
                    TaskDot {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 10
                        color: detail.present ? root.view.groupColor : "transparent"
                    }
                    AppText {
                        objectName: "groupName"
                        text: detail.present ? root.view.groupName : ""
                        elide: Text.ElideRight
                        textStyle: AppTypography.rowTitle(App.c).withSize(14.5)
                    }
                }
            }
            TaskPropRow {
                objectName: "assigneesRow"
                visible: detail.present && root.view.showAssignees
                height: visible ? implicitHeight : 0
                icon: "group"
                label: App.l.text("taskAssigneesTitle")
                Flow {
                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: root.task ? root.task.assignees : []

                        Rectangle {
                            id: chip

                            required property var modelData

                            objectName: "assigneeChip"
                            height: 32
                            width: chipRow.implicitWidth + 12
                            radius: 16
                            color: App.c.fill

                            Row {
                                id: chipRow
                                x: 4
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                PersonAvatar {
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 24
                                    name: chip.modelData.name
                                    email: chip.modelData.email
                                }
                                AppText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.name
                                    textStyle: AppTypography.rowTitle(App.c).withSize(13.5)
                                }
                                AbstractButton {
                                    objectName: "assigneeRemove"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 18
                                    height: 18
                                    Accessible.role: Accessible.Button
                                    Accessible.name: App.l.text("taskDelete")
                                    contentItem: AppIcon { name: "close"; color: App.c.textTertiary }
                                    onClicked: taskEdits.removeAssignee(root.task, chip.modelData.email, root.snacks)
                                }
                            }
                        }
                    }

                    AbstractButton {
                        id: addPerson

                        objectName: "addPerson"
                        height: 32
                        width: addRow.implicitWidth + 20
                        Accessible.role: Accessible.Button
                        Accessible.name: App.l.text("taskAddPerson")
                        background: Rectangle {
                            radius: 16
                            color: "transparent"
                            border.width: 1
                            border.color: App.c.divider
                        }
                        contentItem: Item {
                            Row {
                                id: addRow
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                AppIcon { width: 18; height: 18; name: "add"; color: App.c.accent }
                                AppText {
                                    text: App.l.text("taskAddPerson")
                                    textStyle: AppTypography.rowTitle(App.c).withSize(13.5)
                                }
                            }
                        }
                        onClicked: pickers.editPeople(addPerson, root.task, detail.board, root.snacks)
                    }
                }
            }
            TaskPropRow {
                objectName: "startRow"
                icon: "event_available"
                label: App.l.text("taskStartTitle")
                clickable: true
                onClicked: (area) => pickers.editStart(area, root.task, root.snacks)
                AppText {
                    objectName: "startText"
                    text: detail.present ? root.view.startText : ""
                    textStyle: AppTypography.rowTitle(App.c).withSize(14.5)
                               .withColor(detail.present && root.view.hasStart ? App.c.text : App.c.textTertiary)
                }
            }
            TaskPropRow {
                objectName: "dueRow"
                icon: "event"
                label: App.l.text("taskDueTitle")
                clickable: true
                onClicked: (area) => pickers.editDue(area, root.task, root.snacks)
                AppText {
                    objectName: "dueText"
                    text: detail.present ? root.view.dueText : ""
                    textStyle: detail.present && root.view.overdue
                               ? AppTypography.rowTitle(App.c).withSize(14.5).withWeight(700).withColor(App.c.danger)
                               : AppTypography.rowTitle(App.c).withSize(14.5)
                                 .withColor(detail.present && root.view.hasDue ? App.c.text : App.c.textTertiary)
                }
            }
            TaskPropRow {
                objectName: "authorRow"
                visible: detail.present && root.view.showAuthor
                height: visible ? implicitHeight : 0
                icon: "person"
                label: App.l.text("taskCreatedBy")
                Row {
                    spacing: 8
                    PersonAvatar {
                        size: 22
                        name: detail.present ? root.view.authorName : ""
                        email: detail.present ? root.view.authorEmail : ""
                    }
                    AppText {
                        objectName: "authorName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.present ? root.view.authorName : ""
                        textStyle: AppTypography.rowTitle(App.c).withSize(14.5)
                    }
                }
            }

            // _NoteBlock
            Column {
                objectName: "noteBlock"
                visible: detail.present && root.view.note !== ""
                width: parent.width
                SectionHeader { title: App.l.text("taskNoteHeader") }
                AppText {
                    objectName: "noteText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: detail.present ? root.view.note : ""
                    textStyle: AppTypography.body(App.c)
                }
            }

            SectionHeader {
                objectName: "checklistHeader"
                title: detail.present ? root.view.checklistHeader : ""
            }
            TaskChecklistSection {
                task: root.task
                edits: taskEdits
                snacks: root.snacks
            }

            SectionHeader {
                objectName: "filesHeader"
                title: App.l.text("taskFilesHeader")
            }
            TaskAttachmentsSection {
                objectName: "attachments"
                task: root.task
                pickers: pickers
                snacks: root.snacks
            }

            SectionHeader {
                objectName: "updatesHeader"
                title: detail.present ? root.view.updatesHeader : ""
            }
            TaskUpdatesSection {
                objectName: "updates"
                task: root.task
                manages: detail.manages
                pickers: pickers
                snacks: root.snacks
            }
        }
    }
}
