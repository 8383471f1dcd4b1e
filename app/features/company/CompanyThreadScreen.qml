import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The read-only chat of two members for the manager: a banner that the participants' read
// receipts stay as they are, "Older messages" while the server holds more, then the messages
// under their day headers, b on the right in the colours of one's own bubbles. Voice messages
// play with the audio of the company's chat files. Nothing can be written and nothing is
// marked read.
//   CompanyThreadScreen { domain: "acme.az"; aEmail: ...; bEmail: ...; aLabel: ...; bLabel: ... }
Rectangle {
    id: root

    property string domain
    property string aEmail
    property string bEmail
    property string aLabel
    property string bLabel
    readonly property alias thread: thread
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    // A page of the company session (see PageOwners): it stays over a switch of mailbox and
    // closes when the company session ends.
    readonly property string ownerKind: "company"

    signal backRequested()

    objectName: "companyThreadScreen"
    color: App.c.background

    CompanyThreadModel {
        id: thread

        app: App
        domain: root.domain
        aEmail: root.aEmail
        bEmail: root.bEmail
        aLabel: root.aLabel
        bLabel: root.bLabel
    }

    CompanyVoiceSource {
        id: companyVoice
        app: App
    }

    Component.onCompleted: thread.load()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OversightBar {
            Layout.fillWidth: true
            title: thread.title
            onBack: root.backRequested()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowsSkeleton {
                objectName: "threadSkeleton"
                width: parent.width
                visible: thread.area === "skeleton"
                count: 5
            }

            ErrorState {
                objectName: "threadError"
                anchors.fill: parent
                visible: thread.area === "error"
                error: thread.error
                onRetry: thread.load()
            }

            ListView {
                id: list

                objectName: "threadList"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: thread.area === "loaded"
                clip: true
                model: thread.rows
                ScrollBar.vertical: ScrollBar {}

                // The thread opens at its newest message, as a chat thread does, and goes there
                // again whenever another message is the newest (a reload); when older messages
                // come in above, the message that was first stays at the top. Rows are told
                // apart by their keys: the thread hands the rows over anew on each of its
                // changes (the start of a load too), so a change of the count says nothing.
                property var newestKey
                property var firstKey

                function place() {
                    const rows = thread.rows;
                    if (rows.length === 0)
                        return;
                    const newest = rows[rows.length - 1].key;
                    const first = rows[0].key;
                    if (newest !== newestKey) {
                        Qt.callLater(list.positionViewAtEnd);
                    } else if (first !== firstKey) {
                        const earlierFirst = rows.findIndex(row => row.key === firstKey);
                        if (earlierFirst > 0)
                            Qt.callLater(() => list.positionViewAtIndex(earlierFirst, ListView.Beginning));
                    }
                    newestKey = newest;
                    firstKey = first;
                }

                onCountChanged: place()
                onVisibleChanged: if (visible) Qt.callLater(list.positionViewAtEnd)

                header: Column {
                    width: list.width
                    topPadding: 12

                    ErrorBanner {
                        objectName: "readOnlyBanner"
                        width: parent.width
                        tone: "warning"
                        message: App.l.text("oversightReadOnly")
                    }
                    Item { width: 1; height: 12 }
                    Item {
                        width: parent.width
                        height: older.implicitHeight
                        visible: thread.hasMore

                        Button {
                            id: older

                            objectName: "olderButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            flat: true
                            font.capitalization: Font.MixedCase
                            Material.foreground: App.c.accent
                            enabled: !thread.loadingOlder
                            text: App.l.text("oversightOlder")
                            onClicked: thread.loadOlder()
                        }
                    }
                }
                footer: Item { width: 1; height: 40 }

                delegate: Column {
                    id: entry

                    required property var modelData
                    readonly property bool rightSide: modelData.right

                    objectName: "threadRow"
                    width: ListView.view.width

                    AppText {
                        objectName: "dayHeader"
                        width: parent.width
                        visible: entry.modelData.day !== ""
                        topPadding: 8
                        bottomPadding: 8
                        horizontalAlignment: Text.AlignHCenter
                        text: entry.modelData.day
                        textStyle: AppTypography.dayHeader(App.c)
                    }
                    AppText {
                        objectName: "senderLine"
                        width: parent.width
                        leftPadding: 4
                        rightPadding: 4
                        horizontalAlignment: entry.rightSide ? Text.AlignRight : Text.AlignLeft
                        elide: Text.ElideRight
                        text: entry.modelData.sender
                        textStyle: AppTypography.meta(App.c)
                    }
                    Item { width: 1; height: 4 }
                    Item {
                        width: parent.width
                        height: bubble.height + 8

                        Rectangle {
                            id: bubble

                            objectName: "bubble"
                            readonly property real maxWidth: Math.min(root.windowWidth * 0.72, parent.width)
                            x: entry.rightSide ? parent.width - width : 0
                            width: Math.min(maxWidth, content.width + 24)
                            height: content.height + 16
                            radius: 12
                            color: entry.rightSide ? App.c.bubbleOut : App.c.bubbleIn

                            Loader {
                                id: content

                                x: 12
                                y: 8
                                sourceComponent: entry.modelData.voice ? voiceContent : textContent
                            }

                            Component {
                                id: voiceContent

                                VoiceBubble {
                                    objectName: "voiceBubble"
                                    message: entry.modelData.message
                                    mine: entry.rightSide
                                    showMeta: false
                                    source: companyVoice
                                }
                            }

                            Component {
                                id: textContent

                                TextEdit {
                                    objectName: "bubbleText"
                                    readonly property real room: bubble.maxWidth - 24
                                    width: Math.min(room, Math.ceil(measure.implicitWidth) + 1)
                                    readOnly: true
                                    selectByMouse: true
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.Wrap
                                    text: entry.modelData.body
                                    font: AppTypography.body(App.c).font
                                    color: entry.rightSide ? App.c.onBubble : App.c.text
                                    selectionColor: App.c.accentSoft
                                    selectedTextColor: App.c.text

                                    AppText {
                                        id: measure
                                        visible: false
                                        text: parent.text
                                        textStyle: AppTypography.body(App.c)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
