import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

// One pair of members in the team's chats: both pictures overlapping, "{a} ↔ {b}", the message
// count with the day of the last message, and a chevron.
//   ChatPairRow { row: pairRow; onTapped: ... }
ItemDelegate {
    id: root

    property var row: ({})

    signal tapped()

    objectName: "chatPairRow"
    implicitHeight: 68
    leftPadding: 16
    rightPadding: 12
    onClicked: root.tapped()

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 44

            PersonAvatar {
                objectName: "avatarA"
                x: 0
                y: 0
                size: 36
                name: root.row.aLabel || ""
                email: root.row.aEmail || ""
            }
            // b's picture over a's, ringed by the background so the two stay apart.
            Rectangle {
                x: 18
                y: 6
                width: 38
                height: 38
                radius: 19
                color: App.c.background

                PersonAvatar {
                    objectName: "avatarB"
                    anchors.centerIn: parent
                    size: 36
                    name: root.row.bLabel || ""
                    email: root.row.bEmail || ""
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AppText {
                objectName: "pairTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.row.title || ""
                textStyle: AppTypography.rowTitle(App.c).withWeight(600)
            }
            AppText {
                objectName: "pairSubtitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.row.subtitle || ""
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }

        AppIcon {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            name: "chevron_right"
            color: App.c.textTertiary
        }
    }
}
