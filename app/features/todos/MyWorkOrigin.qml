import QtQuick
import Vexlo

// Where a task of My work comes from: a dot in its group's colour and the board's name (with
// " · " and the group's name when the board has the group); nothing without a board.
//   MyWorkOrigin { origin: work.originOf(task) }
Row {
    id: root

    property var origin: ({ show: false, text: "", color: "transparent" })
    property real maxWidth: 400

    objectName: "origin"
    visible: origin.show
    spacing: 6

    TaskDot {
        anchors.verticalCenter: parent.verticalCenter
        size: 8
        color: root.origin.color
    }
    AppText {
        objectName: "originText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.maxWidth - 14)
        elide: Text.ElideRight
        maximumLineCount: 1
        text: root.origin.text
        textStyle: AppTypography.meta(App.c).withWeight(500)
    }
}
