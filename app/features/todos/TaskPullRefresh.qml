import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// Pull-down refresh for a vertical `flickable`: a drag that pulls its top down by more than
// `threshold` and lets go emits refresh(finish); the spinner shows until `finish` is called.
// Only one refresh runs at a time.
//   TaskPullRefresh { flickable: list; onRefresh: (finish) => model.reload(finish) }
Item {
    id: root

    property Flickable flickable: null
    property real threshold: 72
    property bool running: false

    signal refresh(var finish)

    function start() {
        if (running)
            return
        running = true
        refresh(() => { root.running = false })
    }

    anchors.fill: flickable
    z: 10

    Connections {
        target: root.flickable
        function onDragEnded() {
            if (root.flickable.contentY - root.flickable.originY < -root.threshold)
                root.start()
        }
    }

    BusyIndicator {
        objectName: "pullSpinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 32
        height: 32
        running: root.running
        visible: root.running
        Material.accent: App.c.accent
    }
}
