import QtQuick

// Wraps the whole application and shows its child unchanged; while on screen it listens to
// the window's focus changes (and does nothing with them).
Item {
    id: guard

    default property alias child: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder

        anchors.fill: parent
    }

    Connections {
        target: guard.Window.window
        enabled: guard.visible

        function onActiveFocusItemChanged() {
        }
    }
}
