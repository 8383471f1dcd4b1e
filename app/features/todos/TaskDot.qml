import QtQuick
import Vexlo

// A filled circle in one colour: the mark of a status or a group.
//   TaskDot { color: TaskText.groupColor(App.c, group); size: 10 }
Rectangle {
    property real size: 12

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
}
