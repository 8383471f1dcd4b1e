import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// One attachment of a mail row: a badge with its file type and its name in up to two lines.
// `chip` is a map of MailRowView.chips; while `opening` a ring turns in the badge and taps
// are ignored.
Rectangle {
    id: root

    property var chip
    property bool opening: false

    signal tapped()

    width: 168
    height: 46
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: App.c.divider

    Rectangle {
        id: badge

        objectName: "badge"
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 6
        color: Widgets.fileBadge(root.chip ? root.chip.extension : "")

        Text {
            anchors.centerIn: parent
            visible: !root.opening
            text: root.chip ? root.chip.badge : ""
            textFormat: Text.PlainText
            color: "white"
            font.pointSize: 10.5 * 0.75
            font.weight: Font.ExtraBold
        }

        BusyIndicator {
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: root.opening
            running: root.opening
            Material.accent: "white"
        }
    }

    AppText {
        objectName: "chipName"
        x: badge.x + badge.width + 8
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - x - 8
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        text: root.chip ? root.chip.name : ""
        textStyle: AppTypography.body(App.c).withSize(13)
    }

    MouseArea {
        objectName: "chipArea"
        anchors.fill: parent
        enabled: root.enabled && !root.opening
        onClicked: root.tapped()
    }
}
