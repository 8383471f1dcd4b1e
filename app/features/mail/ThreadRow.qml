import QtQuick
import QtQuick.Controls
import Vexlo

// One other message of the thread under an opened message: sender, snippet and date. `entry`
// is an entry of MessageScreenModel.view.thread.
AbstractButton {
    id: root

    property var entry: ({})

    signal tapped()

    objectName: "threadRow"
    width: parent ? parent.width : implicitWidth
    implicitHeight: 60
    Accessible.role: Accessible.Button
    Accessible.name: entry.sender || ""
    onClicked: root.tapped()

    background: Rectangle { color: root.hovered ? App.c.hover : "transparent" }

    contentItem: Item {
        PersonAvatar {
            id: avatar

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            size: 30
            name: root.entry.avatarName || "?"
            email: root.entry.avatarEmail || "?"
        }

        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: date.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            AppText {
                width: parent.width
                elide: Text.ElideRight
                text: root.entry.sender || ""
                textStyle: AppTypography.sender(App.c, root.entry.unread === true)
            }
            AppText {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.entry.snippet || ""
                textStyle: AppTypography.listSnippet(App.c)
            }
        }

        AppText {
            id: date

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.entry.date || ""
            textStyle: AppTypography.listTime(App.c)
        }
    }

    AppDivider {
        anchors.bottom: parent.bottom
        indent: 58
    }
}
