import QtQuick
import Vexlo

// Placeholder mail rows while the list loads. The bars pulse towards `divider` and back,
// 1200 ms each way, unless the desktop asks to keep still (`still`).
//   MailListSkeleton { anchors.fill: parent; count: 9 }
Item {
    id: root

    property int count: 9
    property bool still: App.reduceMotion
    property real phase: 0

    readonly property color baseColor: App.c.isDark ? App.c.surfaceRaised : App.c.fill
    readonly property color barColor: {
        const k = still ? 0 : 0.7 * phase;
        const a = baseColor;
        const b = App.c.divider;
        return Qt.rgba(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
                       a.a + (b.a - a.a) * k);
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: rows.implicitHeight
    clip: true

    SequentialAnimation on phase {
        objectName: "pulse"
        running: !root.still && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1200 }
        NumberAnimation { from: 1; to: 0; duration: 1200 }
    }

    Column {
        id: rows

        width: root.width

        Repeater {
            model: root.count

            Item {
                id: row

                required property int index

                width: rows.width
                height: 12 + lines.height + 12

                Rectangle {
                    id: disc

                    x: 16
                    y: 12 + (lines.height - height) / 2
                    width: 38
                    height: 38
                    radius: 19
                    color: root.barColor
                }

                // Sender and time, the subject, the snippet.
                Item {
                    id: lines

                    x: disc.x + disc.width + 12
                    y: 12
                    width: row.width - x - 16
                    height: 11 + 8 + 10 + 7 + 9

                    Rectangle {
                        objectName: "bar"
                        width: 104 + 26 * (row.index % 3)
                        height: 11
                        radius: 3
                        color: root.barColor
                    }

                    Rectangle {
                        anchors.right: parent.right
                        y: 1
                        width: 32
                        height: 9
                        radius: 3
                        color: root.barColor
                    }

                    Rectangle {
                        y: 11 + 8
                        width: parent.width
                        height: 10
                        radius: 3
                        color: root.barColor
                    }

                    Rectangle {
                        y: 11 + 8 + 10 + 7
                        width: row.index % 2 === 0 ? 150 : 220
                        height: 9
                        radius: 3
                        color: root.barColor
                    }
                }
            }
        }
    }
}
