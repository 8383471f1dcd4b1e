import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The mailbox navigation: the account switcher, then the folders in their fixed order with
// the inbox filters, Scheduled, "Add mailbox" and the emptying of Spam and Trash. When the
// folder list cannot be read, its failure and a retry stand above the rows that need no list.
//   FolderDrawer { currentFolder: ...; filter: "all"; folders: ...; onFolderPicked: (id) => ... }
Item {
    id: root

    property string currentFolder: "inbox"
    // "all", "unread", "starred" or "attachments".
    property string filter: "all"
    property bool embedded: true
    // The folder list (Folder values), its loading and its failure are set on `rows`.
    property alias folders: rowsModel.folders
    property alias loading: rowsModel.loading
    // The folder list's failure (an ApiError), or undefined.
    property alias failure: rowsModel.failure
    property alias scheduledCount: rowsModel.scheduledCount
    property alias scheduledFailed: rowsModel.scheduledFailed
    readonly property FolderDrawerModel rows: rowsModel

    signal folderPicked(string id)
    signal filterPicked(string filter)
    // The folder list failed and the user asked to load it again.
    signal retryRequested()
    // The narrow layout's drawer should close (before adding or switching a mailbox).
    signal closeRequested()
    // Emitted once right after the drawer is created: the Scheduled row wants fresh counts
    // (at most one request a minute is made for it). The narrow layout makes a new drawer at
    // each opening, so it asks at each opening and "My folders" starts collapsed each time.
    signal scheduledRefreshWanted()

    implicitWidth: 264
    implicitHeight: 640

    Component.onCompleted: Qt.callLater(root.scheduledRefreshWanted)

    FolderDrawerModel {
        id: rowsModel

        app: App
        currentFolder: root.currentFolder
        filter: root.filter
    }

    FolderClearAction {
        id: clearAction

        app: App
        host: drawerSnacks
    }

    // The drawer's own notices, drawn above it.
    SnackHost { id: drawerSnacks }

    Column {
        id: top

        width: parent.width

        AccountSwitcher {
            width: parent.width
            onCloseRequested: root.closeRequested()
        }

        AppDivider {}
    }

    Item {
        id: area

        y: top.height
        width: parent.width
        height: parent.height - y

        // The placeholders are made only while they are shown.
        Loader {
            width: parent.width
            active: rowsModel.loading && rowsModel.error === undefined
            sourceComponent: RowsSkeleton {
                objectName: "folderSkeleton"
                count: 7
            }
        }

        // The folder list's failure stands above the rows that need no list (the inbox, the
        // filters, Scheduled), so mail stays within reach while it is tried again.
        Loader {
            id: failureBox

            x: 8
            y: 12
            width: parent.width - 16
            active: rowsModel.error !== undefined
            sourceComponent: Column {
                objectName: "folderError"
                spacing: 8

                ErrorBanner {
                    objectName: "folderErrorText"
                    tone: "danger"
                    message: rowsModel.error === undefined ? "" : String(rowsModel.error.message)
                }
                SecondaryButton {
                    objectName: "retryButton"
                    implicitHeight: 40
                    label: App.l.text("errorStateRetry")
                    onClicked: root.retryRequested()
                }
            }
        }

        ListView {
            id: list

            objectName: "folderList"
            y: failureBox.active ? failureBox.y + failureBox.height + 8 : 0
            width: parent.width
            height: parent.height - y
            visible: !rowsModel.loading || rowsModel.error !== undefined
            clip: true
            model: rowsModel
            boundsBehavior: Flickable.StopAtBounds
            // The few rows are made as they come into view, never ahead in the background: a
            // new folder list (another mailbox) would otherwise cancel rows half made.
            cacheBuffer: 0

            delegate: FolderDrawerRow {
                id: row

                required property string filter

                objectName: "row:" + key
                onTapped: {
                    if (kind === "folder" || kind === "scheduled") {
                        if (selectable)
                            root.folderPicked(folderId)
                    } else if (kind === "filter") {
                        root.filterPicked(row.filter)
                    } else if (kind === "myFolders") {
                        rowsModel.toggleMyFolders()
                    } else if (kind === "addAccount") {
                        root.closeRequested()
                        App.auth.beginAddAccount()
                    }
                }
                onEmptyTapped: confirm.ask(folderId, label)
            }
        }
    }

    Dialog {
        id: confirm

        property string folderId
        property string label

        function ask(id, folderLabel) {
            folderId = id
            label = folderLabel
            open()
        }

        objectName: "emptyDialog"
        anchors.centerIn: Overlay.overlay
        width: 360
        Material.theme: App.appTheme.materialTheme
        Material.background: App.c.surfaceRaised
        Overlay.modal: Scrim {}
        margins: 24
        modal: true
        title: App.l.withValue("folderEmptyTitle", label)

        header: AppText {
            objectName: "dialogTitle"
            topPadding: 24
            leftPadding: 24
            rightPadding: 24
            bottomPadding: 8
            wrapMode: Text.Wrap
            text: confirm.title
            textStyle: AppTypography.sectionTitle(App.c)
        }

        contentItem: AppText {
            wrapMode: Text.Wrap
            text: App.l.text("folderEmptyText")
        }

        footer: Row {
            layoutDirection: Qt.RightToLeft
            rightPadding: 16
            bottomPadding: 12
            spacing: 8

            Button {
                objectName: "emptyConfirm"
                flat: true
                text: App.l.text("folderEmpty")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.danger
                onClicked: confirm.accept()
            }
            Button {
                objectName: "emptyCancel"
                flat: true
                text: App.l.text("folderCancel")
                font.capitalization: Font.MixedCase
                onClicked: confirm.reject()
            }
        }

        onAccepted: clearAction.run(folderId, label, rowsModel.slugOf(folderId))
    }

    // The drawer's bars, over everything in its window.
    SnackHostView {
        objectName: "drawerSnack"
        parent: root.Overlay.overlay
        host: drawerSnacks
    }
}
