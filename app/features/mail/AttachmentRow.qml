import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// One attachment of the message screen: its icon, name and size, and a download icon, or a
// spinner while it opens (taps are ignored then). `attachment` is an entry of
// MessageScreenModel.view.attachments.
AbstractButton {
    id: root

    property var attachment: ({})
    property bool last: false
    readonly property bool opening: attachment.opening === true

    signal tapped()

    objectName: "attachmentRow"
    width: parent ? parent.width : implicitWidth
    implicitHeight: 56
    Accessible.role: Accessible.Button
    Accessible.name: attachment.name || ""
    onClicked: if (!opening) root.tapped()

    background: Rectangle { color: root.hovered && !root.opening ? App.c.hover : "transparent" }

    contentItem: Item {
        AppIcon {
            id: kind

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 26; height: 26
            name: root.attachment.icon || "insert_drive_file"
            color: App.c.accent
        }

        Column {
            anchors.left: kind.right
            anchors.leftMargin: 14
            anchors.right: end.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter

            AppText {
                width: parent.width
                elide: Text.ElideMiddle
                maximumLineCount: 1
                text: root.attachment.name || ""
                textStyle: AppTypography.rowTitle(App.c)
            }
            AppText {
                objectName: "attachmentSize"
                visible: text !== ""
                text: root.attachment.size || ""
                textStyle: AppTypography.meta(App.c)
            }
        }

        Item {
            id: end

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 22; height: 22

            AppIcon {
                anchors.fill: parent
                visible: !root.opening
                name: "download"
                color: App.c.textSecondary
            }
            BusyIndicator {
                objectName: "attachmentSpinner"
                anchors.fill: parent
                visible: root.opening
                running: visible
                padding: 0
            }
        }
    }

    AppDivider {
        anchors.bottom: parent.bottom
        indent: 56
        visible: !root.last
    }
}
