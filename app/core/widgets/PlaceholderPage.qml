import QtQuick
import Vexlo

// The place of a screen that is not part of this build yet: its title over the page's
// background, with the destination's icon.
//   PlaceholderPage { title: App.l.text("shellChat"); icon: "forum" }
Rectangle {
    id: root

    property string title
    property string icon

    objectName: "placeholderPage"
    color: App.c.background

    EmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        title: root.title
        icon: root.icon
    }
}
