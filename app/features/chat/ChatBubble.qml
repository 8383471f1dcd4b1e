import QtQuick
import Vexlo

// One chat message: the user's own on the right in the outgoing colour, the colleague's on the
// left, with 48 px kept free on the other side and the tail on the last bubble of a run. A
// voice message shows its player; any other the text with the time and delivery mark at the
// end of its last line. A failed message is one tap target that sends it again.
//   ChatBubble { message: row.message; mine: row.mine; tail: row.tail; time: row.time; mark: row.mark }
Item {
    id: root

    property var message
    property bool mine
    property bool tail
    property string time
    property string mark
    property bool retryable: false
    // Token override of the voice download, or undefined.
    property var token

    signal retry()

    readonly property real maxBubble: Math.max(0, width - 48)
    readonly property real padStart: mine ? 12 : 12 + 7
    readonly property real padEnd: mine ? 12 + 7 : 12
    readonly property color ink: mine ? App.c.onBubble : App.c.text

    implicitHeight: bubble.height + (tail ? 6 : 2)

    Item {
        id: bubble

        objectName: "bubble"
        x: root.mine ? root.width - width : 0
        width: Math.min(root.maxBubble, content.width + root.padStart + root.padEnd)
        height: content.height + 14

        BubblePainter {
            objectName: "bubbleShape"
            anchors.fill: parent
            color: root.mine ? App.c.bubbleOut : App.c.bubbleIn
            mine: root.mine
            tail: root.tail
        }

        Loader {
            id: content

            x: root.padStart
            y: 7
            sourceComponent: root.message && root.message.isVoice ? voice : textual
        }

        MouseArea {
            objectName: "retryArea"
            anchors.fill: parent
            enabled: root.retryable
            visible: enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: root.retry()
        }
    }

    Component {
        id: voice

        VoiceBubble {
            message: root.message
            mine: root.mine
            token: root.token
            time: root.time
            mark: root.mark
        }
    }

    // The text, 8 px, then the meta; the meta moves to the end of the last line when it fits.
    Component {
        id: textual

        Item {
            id: wrap

            readonly property real room: root.maxBubble - root.padStart - root.padEnd
            property real lastLine: 0
            readonly property bool inline: lastLine + 8 + meta.implicitWidth <= room
            width: inline ? Math.max(body.width, lastLine + 8 + meta.implicitWidth)
                          : Math.max(body.width, meta.implicitWidth)
            height: inline ? Math.max(body.height, meta.implicitHeight) : body.height + meta.implicitHeight

            // The text's width unwrapped: the bubble is no wider than its longest line.
            AppText {
                id: measure

                visible: false
                text: body.text
                textStyle: body.textStyle
            }
            AppText {
                id: body

                objectName: "bubbleText"
                width: Math.min(Math.ceil(measure.implicitWidth) + 1, wrap.room)
                wrapMode: Text.Wrap
                text: root.message ? root.message.body : ""
                textStyle: AppTypography.body(App.c).withLineHeight(1.3).withColor(root.ink)
                onLineLaidOut: (line) => {
                    if (line.isLast)
                        wrap.lastLine = line.implicitWidth !== undefined ? line.implicitWidth : line.width
                }
            }
            MessageMeta {
                id: meta

                objectName: "bubbleMeta"
                x: wrap.width - implicitWidth
                y: wrap.height - implicitHeight
                mine: root.mine
                time: root.time
                mark: root.mark
            }
        }
    }
}
