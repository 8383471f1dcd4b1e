import QtQuick
import Vexlo

// The state of a scheduled message in a small pill: "Not sent" in the danger colours with an
// error icon, else "Sending…", "Scheduled" or the send time with a clock in the accent colours.
// `message` needs `status` and `sendAt` (a ScheduledMessage); with `timeOnly` the chip shows
// the send time whatever the status. It has no action of its own.
//   ScheduleChip { message: scheduled; timeOnly: false }
Item {
    id: root

    property var message: null
    property bool timeOnly: false

    readonly property string status: message ? message.status : ""
    readonly property bool failed: ScheduleChipText.failed(status, timeOnly)
    readonly property string text: ScheduleChipText.text(App.l, status,
                                                         message ? message.sendAt : undefined, timeOnly)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(22, row.implicitHeight + 6)

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.failed ? App.c.dangerSoft : App.c.accentSoft
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 4

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            name: root.failed ? "error" : "schedule"
            color: root.failed ? App.c.danger : App.c.accent
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textStyle: AppTypography.meta(App.c).withSize(11.5).withWeight(600)
                       .withColor(root.failed ? App.c.danger : App.c.accent)
        }
    }
}
