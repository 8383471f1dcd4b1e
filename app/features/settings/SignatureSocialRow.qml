import QtQuick
import Vexlo

// The social links of the preview: each network's round icon, 28k, in the accent colour,
// each followed by a gap of 8k. Not interactive.
Row {
    id: root

    property var icons: []
    property real k: 1
    property color accent

    spacing: 8 * k
    rightPadding: 8 * k

    Repeater {
        model: root.icons

        SignatureIconWidget {
            required property string modelData

            icon: modelData
            size: 28 * root.k
            color: root.accent
        }
    }
}
