import QtQuick

// A chart's bar: it stands at the bottom of its slot, `fraction` of the slot's height high, with
// its two top corners rounded.
//   ChartBar { tint: App.c.accent; fraction: 0.4; width: 10; height: parent.height }
Item {
    id: root

    property color tint
    property real fraction: 0

    Rectangle {
        objectName: "chartBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.height * root.fraction
        clip: true
        color: "transparent"

        Rectangle {
            width: parent.width
            height: parent.height + 4
            radius: Math.min(4, width / 2)
            color: root.tint
        }
    }
}
