import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The colleagues the user chats with, each with the last message, its time and the unread
// count; a tap opens the thread. Pulled down (also on the empty and the error state) it
// reloads, keeping what it shows until the answer comes. It has no title bar of its own.
//   ChatListScreen { anchors.fill: parent }
Rectangle {
    id: screen

    readonly property alias list: chats

    objectName: "chatListScreen"
    color: App.c.background

    ChatListModel {
        id: chats
        app: App
    }

    Loader {
        anchors.fill: parent
        sourceComponent: chats.body === "skeleton" ? skeleton : rowsView
    }

    Component {
        id: skeleton
        RowsSkeleton { objectName: "chatSkeleton"; count: 6 }
    }

    // One colleague: avatar, name and time, the last message (or who they are) and the badge.
    component PeerRow: ItemDelegate {
        id: row

        required property var modelData
        required property int index
        readonly property bool unread: modelData.unread > 0

        objectName: modelData.key
        width: ListView.view ? ListView.view.width : implicitWidth
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: modelData.label + ". " + modelData.subtitle

        background: Rectangle {
            color: row.down ? App.c.fill : "transparent"
            AppDivider { anchors.bottom: parent.bottom; width: parent.width; indent: 76 }
        }

        contentItem: RowLayout {
            spacing: 12

            PersonAvatar {
                Layout.leftMargin: 16
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                name: row.modelData.label
                email: row.modelData.email
                size: 48
            }

            Column {
                Layout.fillWidth: true
                Layout.rightMargin: 16
                spacing: 3

                RowLayout {
                    width: parent.width
                    spacing: 8
                    AppText {
                        objectName: "peerName"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.modelData.label
                        textStyle: AppTypography.listSender(App.c, row.unread)
                    }
                    AppText {
                        objectName: "peerTime"
                        visible: text !== ""
                        text: row.modelData.time
                        textStyle: AppTypography.listTime(App.c)
                    }
                }
                RowLayout {
                    width: parent.width
                    spacing: 8
                    AppText {
                        objectName: "peerSubtitle"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.modelData.subtitle
                        textStyle: row.unread ? AppTypography.listSubject(App.c, true)
                                              : AppTypography.listSnippet(App.c)
                    }
                    UnreadBadge {
                        objectName: "peerBadge"
                        count: row.modelData.unread
                        tone: "accent"
                    }
                }
            }
        }

        onClicked: chats.open(index)
    }

    Component {
        id: rowsView

        ListView {
            id: rows

            objectName: "chatRows"
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            // The empty and the error state scroll too, so that they can be pulled.
            model: chats.body === "list" ? chats.rows : []
            delegate: PeerRow {}
            onDragEnded: if (contentY < -64) chats.refresh()

            header: Column {
                width: rows.width

                Item {
                    width: parent.width
                    height: chats.refreshing ? 44 : 0
                    BusyIndicator {
                        objectName: "chatRefreshing"
                        anchors.centerIn: parent
                        running: chats.refreshing
                        visible: running
                        width: 28
                        height: 28
                        Material.accent: App.c.accent
                    }
                }
                Item {
                    visible: chats.body !== "list"
                    width: parent.width
                    height: rows.height * 0.15
                }
                ErrorState {
                    objectName: "chatError"
                    visible: chats.body === "error"
                    width: parent.width
                    error: chats.error
                    onRetry: chats.refresh()
                }
                EmptyState {
                    objectName: "chatEmpty"
                    visible: chats.body === "empty"
                    width: parent.width
                    icon: "forum"
                    title: App.l.text("chatEmptyTitle")
                    message: App.l.text("chatEmptyMessage")
                }
            }
        }
    }
}
