import QtQuick
import QtQuick.Controls
import Vexlo

// The button at the end of the chat composer. With text in the input it sends; otherwise it
// is the microphone, held to record: releasing sends, sliding left cancels, sliding up locks
// the recording (then a tap on it sends). Above it, while an unlocked recording runs, the lock
// badge rises with the finger.
//   ChatActionButton { hasText: ...; thread: threadModel; onSend: ... }
Item {
    id: root

    property bool hasText
    property var thread
    readonly property alias gesture: gesture
    readonly property var rec: thread ? thread.recording : null
    readonly property bool recording: rec !== null && rec.recording
    readonly property bool locked: recording && rec.locked
    // 44 at rest; an unlocked recording swells with the input level, 52 at silence, 60 loud.
    readonly property real diameter: recording && !locked ? 52 + 8 * rec.amplitude : 44

    signal send()

    implicitWidth: 44
    implicitHeight: 44

    RecordGesture {
        id: gesture

        hasText: root.hasText
        locked: root.locked
        onRecordStart: root.thread.startRecording()
        onLock: root.thread.lockRecording()
        onCancel: root.thread.cancelRecording()
        onRecordEnd: root.thread.finishRecording()
        onDrag: (offset) => root.thread.setDrag(offset)
    }

    AbstractButton {
        objectName: "sendButton"
        visible: root.hasText
        anchors.fill: parent
        Accessible.name: App.l.text("chatStart")
        onClicked: root.send()
        background: CtaFill { radius: 22 }
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; width: 20; height: 20; name: "send"; color: App.c.onCta }
        }
    }

    Item {
        id: mic

        objectName: "micCircle"
        visible: !root.hasText
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter

        Behavior on width { NumberAnimation { duration: 120 } }
        Behavior on height { NumberAnimation { duration: 120 } }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: App.c.fill
            opacity: root.recording ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        CtaFill {
            anchors.fill: parent
            radius: width / 2
            opacity: root.recording ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
        AppIcon {
            objectName: "micIcon"
            anchors.centerIn: parent
            width: root.locked ? 20 : 22
            height: width
            name: root.locked ? "send" : "mic"
            color: root.recording ? App.c.onCta : App.c.textSecondary
        }
    }

    // Only the pointer tracking acts on the microphone: there is no tap of its own.
    MouseArea {
        objectName: "micArea"
        anchors.fill: parent
        enabled: !root.hasText
        preventStealing: true
        onPressed: (mouse) => root.gesture.down(0, mapToItem(null, mouse.x, mouse.y))
        onPositionChanged: (mouse) => root.gesture.move(0, mapToItem(null, mouse.x, mouse.y))
        onReleased: (mouse) => root.gesture.up(0, mapToItem(null, mouse.x, mouse.y))
        onCanceled: root.gesture.cancelPointer(0)
    }

    SoftShadow {
        visible: lockHint.visible
        anchors.fill: lockHint
        anchors.margins: -reach
        color: Qt.rgba(App.c.shadow.r, App.c.shadow.g, App.c.shadow.b, 0.3)
        radius: 18
        blurRadius: 6
        offsetY: 2
    }

    // The lock badge: it rises as the finger rises and lights up near the lock line.
    Rectangle {
        id: lockHint

        readonly property real progress: Math.max(0, Math.min(1, -(root.thread ? root.thread.drag.y : 0) / 80))

        objectName: "lockHint"
        visible: root.recording && !root.locked
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - (64 - 0.6 * (root.thread ? root.thread.drag.y : 0)) - height
        width: 36
        height: lockColumn.implicitHeight + 16
        radius: 18
        color: App.c.surfaceRaised
        border.width: 1
        border.color: progress > 0.8 ? App.c.accent : App.c.divider

        Column {
            id: lockColumn
            anchors.centerIn: parent
            spacing: 2
            AppIcon {
                width: 18
                height: 18
                name: "lock"
                color: lockHint.progress > 0.8 ? App.c.accent : App.c.textSecondary
            }
            AppIcon { width: 18; height: 18; name: "arrow_upward"; color: App.c.textTertiary }
        }
    }
}
