import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

// Takes the place of the chat input while a voice message is recorded: a delete button once
// locked, the blinking dot, the elapsed time, then the input level (locked) or the hint to
// slide left to cancel, which follows the finger and fades and reddens near the cancel line.
//   RecordingBar { recording: thread.recording; drag: thread.drag; onCancel: ... }
Rectangle {
    id: root

    property var recording
    property point drag
    readonly property bool locked: recording ? recording.locked : false
    // How far the finger has gone towards the cancel line, 0 to 1.
    readonly property real slide: Math.max(0, Math.min(1, -drag.x / 110))

    signal cancel()

    implicitHeight: 44
    radius: 24
    color: App.c.fill

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.locked ? 4 : 16
        anchors.rightMargin: 16
        spacing: 10

        ToolButton {
            objectName: "cancelRecording"
            visible: root.locked
            implicitWidth: 36
            implicitHeight: 36
            ToolTip.visible: hovered
            ToolTip.text: App.l.text("chatCancel")
            Accessible.name: App.l.text("chatCancel")
            contentItem: AppIcon { width: 20; height: 20; name: "delete"; color: App.c.danger }
            onClicked: root.cancel()
        }

        Rectangle {
            objectName: "blinkDot"
            width: 9
            height: 9
            radius: 4.5
            color: App.c.danger

            SequentialAnimation on opacity {
                running: root.visible
                loops: Animation.Infinite
                NumberAnimation { from: 1.0; to: 0.25; duration: 700 }
                NumberAnimation { from: 0.25; to: 1.0; duration: 700 }
            }
        }

        AppText {
            objectName: "recordingTime"
            text: root.recording ? root.recording.elapsedText : "0:00"
            textStyle: AppTypography.mono(15, App.c.text)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // The input level, locked only.
            Rectangle {
                objectName: "levelBar"
                visible: root.locked
                anchors.verticalCenter: parent.verticalCenter
                height: 4
                radius: 4
                color: App.c.accent
                width: parent.width * Math.max(0.08, Math.min(1, (root.recording ? root.recording.amplitude : 0) * 0.92 + 0.08))
                Behavior on width { NumberAnimation { duration: 120 } }
            }

            Row {
                objectName: "slideHint"
                visible: !root.locked
                anchors.verticalCenter: parent.verticalCenter
                x: parent.width - width + 0.6 * root.drag.x
                spacing: 4
                opacity: 1 - 0.7 * root.slide

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    name: "arrow_back"
                    color: root.slide > 0.8 ? App.c.danger : App.c.textTertiary
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: App.l.text("chatSlideToCancel")
                    textStyle: root.slide > 0.8 ? AppTypography.rowSubtitle(App.c).withColor(App.c.danger)
                                                : AppTypography.rowSubtitle(App.c)
                }
            }
        }
    }
}
