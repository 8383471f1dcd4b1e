import QtQuick
import Vexlo

// The product logo, `size` across.
Item {
    property real size: 40

    implicitWidth: size
    implicitHeight: size

    LogoPainter {
        anchors.fill: parent
    }
}
