import QtQuick
import Vexlo

// A hairline in `divider`, starting `indent` from the left edge.
Item {
    id: root

    property real indent: 0

    width: parent ? parent.width : implicitWidth
    implicitHeight: 0.5

    Rectangle {
        x: root.indent
        width: Math.max(0, root.width - root.indent)
        height: 0.5
        color: App.c.divider
    }
}
