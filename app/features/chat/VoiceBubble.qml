import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A voice message: the play button (a spinner while its audio is fetched, pause while it
// plays), the waveform filled up to the position, the duration and the meta line.
//   VoiceBubble { message: row.message; mine: row.mine; time: row.time; mark: row.mark }
Row {
    id: root

    property var message
    property bool mine
    property var token
    // Where the audio comes from (a VoiceSource) instead of the chat file of the message.
    property var source: null
    // The time and the delivery mark beside the duration; off where a page shows neither.
    property bool showMeta: true
    property string time
    property string mark
    readonly property alias voice: voice

    readonly property color active: mine ? App.c.onBubble : App.c.text
    readonly property color inactive: mine ? Qt.rgba(App.c.onBubble.r, App.c.onBubble.g, App.c.onBubble.b, 0.45)
                                           : App.c.textTertiary

    spacing: 10

    VoiceBubbleModel {
        id: voice
        app: App
        message: root.message
        token: root.token
        source: root.source
    }

    AbstractButton {
        objectName: "playButton"
        width: 38
        height: 38
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: voice.durationText
        onClicked: voice.toggle()

        background: Rectangle {
            radius: width / 2
            color: root.mine ? Qt.rgba(App.c.onBubble.r, App.c.onBubble.g, App.c.onBubble.b, 0.15) : App.c.accentSoft
        }
        contentItem: Item {
            BusyIndicator {
                objectName: "voiceLoading"
                anchors.centerIn: parent
                width: 18
                height: 18
                padding: 0
                running: voice.loading
                visible: running
                Material.accent: root.mine ? App.c.onBubble : App.c.accent
            }
            AppIcon {
                objectName: "voiceIcon"
                anchors.centerIn: parent
                visible: !voice.loading
                width: 22
                height: 22
                name: voice.playing ? "pause" : "play_arrow"
                color: root.mine ? App.c.onBubble : App.c.accent
            }
        }
    }

    Column {
        width: 132
        spacing: 4

        // 26 bars of equal share, filled up to the position.
        Row {
            objectName: "waveform"
            width: parent.width
            height: 22

            Repeater {
                model: 26
                Item {
                    required property int index
                    width: 132 / 26
                    height: 22
                    Rectangle {
                        x: 0.7
                        width: parent.width - 1.4
                        height: voice.barHeight(root.message ? root.message.id : 0, parent.index)
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 2
                        color: (parent.index + 1) / 26 <= voice.progress ? root.active : root.inactive
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: Math.max(duration.implicitHeight, meta.implicitHeight)

            AppText {
                id: duration

                objectName: "voiceDuration"
                anchors.verticalCenter: parent.verticalCenter
                text: voice.durationText
                textStyle: AppTypography.meta(App.c).withSize(11.5).withColor(root.inactive)
            }
            MessageMeta {
                id: meta

                visible: root.showMeta
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                mine: root.mine
                time: root.time
                mark: root.mark
            }
        }
    }
}
