import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The current bar of a SnackHost at the bottom of its parent, in the theme's snack-bar look:
// its text and its action, led by a countdown ring when the bar carries one (extra values
// `remaining` and `total`, as the undo-send bar does). A sideways drag swipes it away.
//   SnackHostView { host: App.snacks; anchors.bottom: parent.bottom }
// Drawn over the window's overlay, it takes the overlay of an item of its screen
// (`parent: screen.Overlay.overlay`): its own is null until it is in a window, which it never
// comes into while its parent is null.
Rectangle {
    id: root

    property var host: App.snacks
    readonly property bool counting: host.extra.total !== undefined
    property real bottomGap: 24

    objectName: "snackHostView"
    visible: host.shown
    width: Math.min(parent ? parent.width - 32 : 480, 560)
    implicitHeight: Math.max(48, layout.implicitHeight + 16)
    x: (parent ? (parent.width - width) / 2 : 0) + drag.translation.x
    y: parent ? parent.height - height - bottomGap : 0
    z: 1000
    radius: 8
    color: App.appTheme.snackBarBackground
    opacity: 1 - Math.min(0.8, Math.abs(drag.translation.x) / width)

    DragHandler {
        id: drag

        target: null
        yAxis.enabled: false
        onActiveChanged: {
            if (!active && Math.abs(translation.x) > root.width / 3)
                root.host.swipe()
        }
    }

    RowLayout {
        id: layout

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12

        Item {
            id: countdown

            readonly property int remaining: root.counting ? root.host.extra.remaining : 0
            readonly property int total: root.counting ? root.host.extra.total : 0

            objectName: "snackCountdown"
            visible: root.counting
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30

            Canvas {
                id: ring

                anchors.fill: parent
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 2.5
                    ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.25)
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, width / 2 - 2, 0, 2 * Math.PI)
                    ctx.stroke()
                    const part = countdown.total > 0 ? countdown.remaining / countdown.total : 0
                    ctx.strokeStyle = App.appTheme.snackBarAction
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, width / 2 - 2, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * part)
                    ctx.stroke()
                }
            }
            Connections {
                target: countdown
                function onRemainingChanged() { ring.requestPaint() }
            }
            AppText {
                objectName: "snackSeconds"
                anchors.centerIn: parent
                text: countdown.remaining
                textStyle: AppTypography.body(App.c).withSize(12).withWeight(700).withColor("white")
            }
        }

        SnackLabel {
            objectName: "snackText"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: root.host.text
        }

        Button {
            objectName: "snackAction"
            visible: root.host.actionLabel !== ""
            flat: true
            text: root.host.actionLabel
            font.capitalization: Font.MixedCase
            Material.foreground: App.appTheme.snackBarAction
            onClicked: root.host.act()
        }
    }
}
