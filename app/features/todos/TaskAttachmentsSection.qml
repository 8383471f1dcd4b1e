import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The files of a task's detail: a row per file (icon, name, size; a click opens it, the cross
// removes it) and the "Add" row, which offers a picture or any file. No camera can take a
// picture on the desktop: "Gallery" opens the file dialog on pictures. Messages go to
// `snacks`.
Column {
    id: root

    required property var task
    required property TaskPickers pickers
    property SnackHost snacks: null

    width: parent ? parent.width : 360

    TaskAttachmentFiles {
        id: files

        app: App
        taskId: root.task ? root.task.id : 0
    }

    Repeater {
        model: root.task ? root.task.attachments : []

        ItemDelegate {
            id: row

            required property var modelData
            readonly property bool opening: files.openingId === modelData.id

            objectName: "attachmentRow"
            width: root.width
            height: 52
            padding: 4
            onClicked: files.open(modelData, root.snacks)

            contentItem: RowLayout {
                spacing: 12

                AppIcon {
                    objectName: "attachmentIcon"
                    width: 22
                    height: 22
                    name: TaskText.attachmentIcon(row.modelData)
                    color: App.c.textSecondary
                }
                Column {
                    Layout.fillWidth: true
                    AppText {
                        objectName: "attachmentName"
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.modelData.name
                        textStyle: AppTypography.body(App.c).withSize(15.5).withWeight(500)
                    }
                    AppText {
                        objectName: "attachmentSize"
                        text: TaskText.sizeText(row.modelData.size)
                        textStyle: AppTypography.body(App.c).withSize(12.5).withWeight(600)
                                   .withColor(App.c.textTertiary)
                    }
                }
                BusyIndicator {
                    objectName: "attachmentBusy"
                    visible: row.opening
                    running: visible
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    padding: 0
                }
                ToolButton {
                    objectName: "attachmentRemove"
                    visible: !row.opening
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    padding: 5
                    contentItem: AppIcon {
                        width: 18
                        height: 18
                        name: "close"
                        color: App.c.textTertiary
                    }
                    onClicked: files.remove(row.modelData.id, root.snacks)
                }
            }
        }
    }

    ItemDelegate {
        id: addRow

        objectName: "attachmentAdd"
        width: root.width
        height: 48
        padding: 4
        enabled: !files.uploading
        onClicked: root.openAddSheet()

        contentItem: RowLayout {
            spacing: 12

            Item {
                width: 22
                height: 22

                BusyIndicator {
                    objectName: "uploadBusy"
                    anchors.fill: parent
                    padding: 0
                    visible: files.uploading
                    running: visible
                }
                AppIcon {
                    anchors.fill: parent
                    visible: !files.uploading
                    name: "attach_file"
                    color: App.c.accent
                }
            }
            AppText {
                Layout.fillWidth: true
                text: App.l.text("taskAdd")
                textStyle: AppTypography.rowTitle(App.c).withColor(App.c.accent)
            }
        }
    }

    function openAddSheet() {
        if (files.uploading)
            return
        root.pickers.show(addSheet, {}, (choice) => {
            if (choice === undefined)
                return
            if (!root.panelFile)
                root.panelFile = Qt.createComponent(Qt.resolvedUrl("../../core/widgets/FilePanel.qml"))
            const picker = root.panelFile.createObject(root, {
                nameFilters: choice.value === "gallery" ? [imageFilter] : []
            })
            if (!picker)
                return
            picker.accepted.connect(() => {
                files.upload(picker.selectedFile, root.snacks)
                picker.destroy()
            })
            picker.rejected.connect(() => picker.destroy())
            picker.open()
        })
    }

    readonly property string imageFilter: App.l.text("taskGallery") + " (*.png *.jpg *.jpeg *.gif *.webp *.heic *.bmp)"

    // The system's file dialog, read from its file at the first use.
    property Component panelFile: null

    Component {
        id: addSheet

        TaskPopup {
            id: sheet

            shape: "sheet"
            contentItem: Column {
                spacing: 12

                AppText {
                    text: App.l.text("taskAdd")
                    textStyle: AppTypography.screenTitle(App.c)
                }
                Row {
                    spacing: 16
                    anchors.horizontalCenter: parent.horizontalCenter

                    SheetOption {
                        objectName: "addGallery"
                        icon: "photo_library"
                        label: App.l.text("taskGallery")
                        onTapped: sheet.finish("gallery")
                    }
                    SheetOption {
                        objectName: "addFile"
                        icon: "attach_file"
                        label: App.l.text("taskAddFile")
                        onTapped: sheet.finish("file")
                    }
                }
            }
        }
    }
}
