import QtQuick
import Vexlo

// An icon of its own size in the middle of the space a button gives it (a tool button
// stretches its content).
//   ToolButton { contentItem: IconBox { name: "logout"; color: App.c.danger; size: 19 } }
Item {
    property alias name: icon.name
    property alias color: icon.color
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    AppIcon {
        id: icon

        anchors.centerIn: parent
        width: parent.size
        height: parent.size
    }
}
