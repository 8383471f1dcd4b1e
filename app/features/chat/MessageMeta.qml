import QtQuick
import Vexlo

// The time of a chat message and, on the user's own, its delivery mark: an error sign when the
// send failed, a clock while it is sent, one check once sent, two checks once read.
//   MessageMeta { mark: row.mark; mine: row.mine; time: row.time }
Row {
    id: root

    // "failed", "sending", "sent" or "read".
    property string mark
    property bool mine
    property string time

    readonly property color tone: mine ? Qt.rgba(App.c.onBubble.r, App.c.onBubble.g, App.c.onBubble.b, 0.65)
                                       : App.c.textTertiary

    spacing: 3

    AppText {
        objectName: "metaTime"
        anchors.verticalCenter: parent.verticalCenter
        visible: text !== ""
        text: root.time
        textStyle: AppTypography.meta(App.c).withSize(11).withColor(root.tone)
    }
    AppIcon {
        objectName: "metaState"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.mine
        readonly property string kind: root.mark
        width: kind === "sending" ? 13 : 14
        height: width
        name: kind === "failed" ? "error_outline" : kind === "sending" ? "schedule"
              : kind === "read" ? "done_all" : "check"
        color: kind === "failed" ? App.c.danger : kind === "read" ? App.c.readTick : root.tone
    }
}
