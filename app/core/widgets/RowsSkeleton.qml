import QtQuick
import Vexlo

// Still placeholder rows while a short list loads: one bar per row.
//   RowsSkeleton { count: 4 }
Column {
    id: root

    property int count: 3

    width: parent ? parent.width : implicitWidth

    Repeater {
        model: root.count

        Item {
            required property int index

            width: root.width
            height: 50

            Rectangle {
                objectName: "bar"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 130 + 40 * (parent.index % 3)
                height: 11
                radius: 3
                color: App.c.isDark ? App.c.surfaceRaised : App.c.fill
            }
        }
    }
}
