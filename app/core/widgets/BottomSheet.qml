import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A modal sheet that rises from the bottom of the window, at most 560 wide, with a drag handle
// above its content; the content scrolls when the window is too low for it. Tapping outside or
// Escape closes it.
//   BottomSheet { id: sheet; SectionHeader { ... } SettingsRow { ... } }   ...   sheet.open()
Popup {
    id: root

    default property alias content: body.data

    parent: Overlay.overlay
    modal: true
    focus: true
    // A popup takes the window's style, not the screen's: the palette is set here.
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.c.accent
    Material.background: App.c.surfaceRaised
    Overlay.modal: Scrim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    width: parent ? Math.min(parent.width, 560) : 360
    height: Math.min(parent ? parent.height - 24 : 600, flick.contentHeight + topPadding + bottomPadding)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 8
    bottomPadding: 16

    background: Rectangle {
        color: App.c.surfaceRaised
        radius: 16
        // Square at the window's bottom edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Flickable {
        id: flick

        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: column

            width: flick.width

            Rectangle {
                objectName: "dragHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 4
                radius: 2
                color: App.c.divider
            }
            Column {
                id: body

                width: parent.width
            }
        }
    }
}
