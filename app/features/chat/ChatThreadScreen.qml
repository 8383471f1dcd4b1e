import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

// The conversation with one colleague: the header with their picture, name and role and the
// e-mail action, the messages grouped by day, and the composer (the text input, or the
// recording bar while a voice message is recorded, and the action button). Pushed with a
// ChatPeer.
//   pages.push(chatThreadPage, { peer: peer })
Rectangle {
    id: root

    property var peer
    // Whose thread it is (see PageOwners): the identity that pushed the page.
    property string owner: App.ownerKey()
    readonly property alias thread: thread
    readonly property bool hasText: input.text.trim() !== ""

    objectName: "chatThreadScreen"
    color: App.c.background

    ChatThreadModel {
        id: thread
        app: App
        peer: root.peer
        owner: root.owner
    }

    function sendText() {
        if (thread.sendText(input.text))
            input.clear()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "chatHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            color: App.c.surface

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 8
                spacing: 8

                ToolButton {
                    objectName: "backButton"
                    visible: root.StackView.view !== null && root.StackView.index > 0
                    Accessible.name: App.l.text("chatBack")
                    contentItem: AppIcon { width: 22; height: 22; name: "arrow_back"; color: App.c.text }
                    onClicked: root.StackView.view.pop()
                }
                PersonAvatar {
                    Layout.leftMargin: 4
                    owner: root.owner
                    name: thread.title
                    email: root.peer ? root.peer.email : ""
                    size: 34
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 1
                    AppText {
                        objectName: "chatTitle"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: thread.title
                        textStyle: AppTypography.navTitle(App.c)
                    }
                    AppText {
                        objectName: "chatSubtitle"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: thread.subtitle
                        textStyle: AppTypography.meta(App.c)
                    }
                }
                ToolButton {
                    objectName: "writeEmail"
                    ToolTip.visible: hovered
                    ToolTip.text: App.l.text("chatWriteEmail")
                    Accessible.name: App.l.text("chatWriteEmail")
                    contentItem: AppIcon { width: 22; height: 22; name: "edit"; color: App.c.text }
                    onClicked: thread.writeEmail()
                }
            }
            AppDivider { anchors.bottom: parent.bottom; width: parent.width }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: thread.body === "error" ? failure
                             : thread.body === "skeleton" ? skeleton
                             : thread.body === "empty" ? empty : messages
        }

        Rectangle {
            objectName: "composer"
            Layout.fillWidth: true
            Layout.preferredHeight: composerRow.implicitHeight + 16
            color: App.c.surface

            AppDivider { anchors.top: parent.top; width: parent.width }

            RowLayout {
                id: composerRow

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                spacing: 8

                Rectangle {
                    objectName: "inputBox"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    Layout.preferredHeight: Math.max(44, input.implicitHeight)
                    radius: 24
                    color: App.c.fill
                    visible: !thread.recording.recording

                    ScrollView {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10

                        TextArea {
                            id: input

                            objectName: "chatInput"
                            readonly property real lineStep: fontMetrics.lineSpacing
                            wrapMode: TextEdit.Wrap
                            placeholderText: App.l.text("chatStart")
                            placeholderTextColor: App.c.textTertiary
                            font: AppTypography.body(App.c).font
                            color: App.c.text
                            background: null
                            // One to five lines; beyond that the box scrolls.
                            implicitHeight: Math.min(contentHeight, 5 * lineStep) + topPadding + bottomPadding

                            FontMetrics { id: fontMetrics; font: input.font }
                        }
                    }
                }

                RecordingBar {
                    objectName: "recordingBar"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    visible: thread.recording.recording
                    recording: thread.recording
                    drag: thread.drag
                    onCancel: thread.cancelRecording()
                }

                ChatActionButton {
                    objectName: "actionButton"
                    Layout.alignment: Qt.AlignBottom
                    hasText: root.hasText
                    thread: thread
                    onSend: root.sendText()
                }
            }
        }
    }

    Component {
        id: failure
        Item {
            ErrorState {
                objectName: "threadError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                error: thread.error
                onRetry: thread.reload()
            }
        }
    }

    Component {
        id: skeleton
        RowsSkeleton { objectName: "threadSkeleton"; count: 5 }
    }

    Component {
        id: empty
        Item {
            EmptyState {
                objectName: "threadEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                icon: "forum"
                title: App.l.text("chatThreadEmpty")
            }
        }
    }

    Component {
        id: messages

        ListView {
            id: list

            objectName: "threadRows"
            clip: true
            topMargin: 8
            bottomMargin: 8
            model: thread.rows
            delegate: Column {
                id: entry

                required property string key
                required property var message
                required property bool mine
                required property bool tail
                required property string dayPill
                required property string time
                required property string mark

                objectName: "entry-" + key
                width: ListView.view.width
                leftPadding: 12
                rightPadding: 12

                Item {
                    visible: entry.dayPill !== ""
                    width: parent.width - 24
                    height: visible ? pill.height + 12 : 0

                    Rectangle {
                        id: pill

                        objectName: "dayPill"
                        anchors.centerIn: parent
                        width: pillText.implicitWidth + 20
                        height: pillText.implicitHeight + 6
                        radius: height / 2
                        color: App.c.fill

                        AppText {
                            id: pillText
                            anchors.centerIn: parent
                            text: entry.dayPill
                            textStyle: AppTypography.meta(App.c).withSize(11.5)
                        }
                    }
                }

                ChatBubble {
                    objectName: "bubble-" + entry.key
                    width: parent.width - 24
                    message: entry.message
                    mine: entry.mine
                    tail: entry.tail
                    time: entry.time
                    mark: entry.mark
                    token: thread.downloadToken
                    retryable: entry.mark === "failed"
                    onRetry: thread.retry(entry.message.id)
                }
            }

            Connections {
                target: thread
                function onScrollToEndRequested() { Qt.callLater(list.positionViewAtEnd) }
            }
            Component.onCompleted: positionViewAtEnd()
        }
    }
}
