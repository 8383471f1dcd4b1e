import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// Pull-down reload for a vertical `flickable` of the oversight pages: a drag that pulls its top
// down by more than 72 and lets go emits pulled(); the spinner, in the accent colour, shows
// while it is being pulled and then while `busy`.
//   OversightPull { flickable: list; busy: chats.loading; onPulled: chats.load() }
Item {
    id: root

    property Flickable flickable: null
    property bool busy: false
    property bool waiting: false
    readonly property real pull: flickable ? Math.max(0, flickable.originY - flickable.contentY) : 0

    signal pulled()

    anchors.fill: flickable
    z: 10

    onBusyChanged: if (!busy) waiting = false

    Connections {
        target: root.flickable
        function onDragEnded() {
            if (root.pull > 72) {
                root.waiting = true
                root.pulled()
            }
        }
    }

    Rectangle {
        objectName: "pullSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: (root.waiting && root.busy) ? 12 : Math.min(root.pull, 72) - height
        width: 40
        height: 40
        radius: 20
        visible: (root.waiting && root.busy) || root.pull > 0
        color: App.c.surfaceRaised

        BusyIndicator {
            anchors.fill: parent
            anchors.margins: 6
            running: parent.visible
            Material.accent: App.c.accent
        }
    }
}
