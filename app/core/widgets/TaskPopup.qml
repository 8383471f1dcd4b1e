import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The frame of every task picker, in one of three shapes: "menu" (a small menu whose top-left
// corner stands at `at`, in overlay coordinates), "dialog" (centred, at most `maxWidth` wide)
// or "sheet" (from the bottom, with a drag handle). It closes on a click outside and Escape.
// A picker calls finish(value) with its answer; `finished(result)` then gives {value} once the
// popup has closed, or undefined when it was dismissed, and the popup destroys itself.
Popup {
    id: root

    property string shape: "dialog"
    property point at: Qt.point(0, 0)
    property real maxWidth: 420
    property real maxHeight: parent ? parent.height : 600
    property real minWidth: 0
    property var answer
    property bool answered: false

    signal finished(var result)

    function finish(value) {
        answer = value
        answered = true
        close()
    }

    parent: Overlay.overlay
    Material.accent: App.appTheme.accent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Scrim {
        color: root.shape === "menu" ? "transparent" : Qt.rgba(0, 0, 0, 0.5)
    }
    Material.theme: App.appTheme.materialTheme
    Material.background: App.c.surfaceRaised

    readonly property real room: parent ? parent.width : 400
    width: shape === "sheet" ? Math.min(room, 640)
         : shape === "menu" ? Math.max(minWidth, Math.min(implicitWidth, room - 16))
         : Math.min(maxWidth, room - 32)
    height: Math.min(implicitHeight, maxHeight)
    x: shape === "sheet" ? (room - width) / 2
     : shape === "menu" ? Math.max(0, Math.min(at.x, room - width))
     : (room - width) / 2
    y: shape === "sheet" ? (parent ? parent.height - height : 0)
     : shape === "menu" ? Math.max(0, Math.min(at.y, (parent ? parent.height : 600) - height))
     : ((parent ? parent.height : 600) - height) / 2
    padding: shape === "menu" ? 0 : 16
    topPadding: shape === "sheet" ? 24 : shape === "menu" ? 6 : 16
    bottomPadding: shape === "menu" ? 6 : 16

    background: Rectangle {
        color: App.c.surfaceRaised
        radius: root.shape === "menu" ? 8 : 16
        border.width: root.shape === "menu" ? 0.5 : 0
        border.color: App.c.divider

        // A sheet's lower corners stay square.
        Rectangle {
            visible: root.shape === "sheet"
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }

        Rectangle {
            objectName: "dragHandle"
            visible: root.shape === "sheet"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 36
            height: 4
            radius: 2
            color: App.c.divider
        }
    }

    onClosed: {
        const result = answered ? { value: answer } : undefined
        finished(result)
        destroy()
    }
}
