import QtQuick
import QtQuick.Controls
import Vexlo

// A short note near the bottom of its parent in the theme's snack-bar look, closing by itself
// after 4 seconds; its text is shown as plain text.
//   SnackNote { id: note; parent: Overlay.overlay }   ...   note.show(message)
ToolTip {
    id: root

    readonly property real room: parent ? parent.width - 32 : 480

    timeout: 4000
    padding: 12
    width: Math.min(implicitWidth, Math.min(room, 560))
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0

    background: Rectangle {
        radius: 8
        color: App.appTheme.snackBarBackground
    }

    contentItem: SnackLabel {
        objectName: "snackNoteText"
        text: root.text
    }
}
