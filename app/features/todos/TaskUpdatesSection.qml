import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The updates of a task's detail: the composer (only its button sends; Return makes a new
// line) over the feed, which loads afresh each time the detail opens. An update can be deleted
// when it is the user's own or the user manages the board. Messages go to `snacks`.
Column {
    id: root

    required property var task
    required property bool manages
    required property TaskPickers pickers
    property SnackHost snacks: null
    readonly property alias feed: updates

    width: parent ? parent.width : 360
    spacing: 8

    TaskUpdatesFeed {
        id: updates

        app: App
        taskId: root.task ? root.task.id : 0
        manages: root.manages
        onSent: composer.clear()
    }

    RowLayout {
        width: root.width
        spacing: 4

        TextArea {
            id: composer

            objectName: "updateComposer"
            Layout.fillWidth: true
            Layout.maximumHeight: 5 * 22 + 24
            placeholderText: App.l.text("taskUpdateHint")
            wrapMode: TextEdit.Wrap
            font: AppTypography.rowTitle(App.c).withSize(14.5).font
            // At most 5000 characters, without a counter.
            onTextChanged: if (length > 5000) remove(5000, length)
        }

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40

            BusyIndicator {
                objectName: "updateSending"
                anchors.centerIn: parent
                width: 20
                height: 20
                padding: 0
                visible: updates.sending
                running: visible
            }
            ToolButton {
                objectName: "updateSend"
                anchors.fill: parent
                visible: !updates.sending
                enabled: !updates.sending
                PlainToolTip {
                    shown: parent.hovered
                    text: App.l.text("taskSend")
                }
                contentItem: AppIcon {
                    width: 22
                    height: 22
                    name: "send"
                    color: App.c.accent
                }
                onClicked: updates.send(composer.text, root.snacks)
            }
        }
    }

    RowsSkeleton {
        objectName: "updatesLoading"
        visible: updates.feed !== null && updates.feed.loading
        width: root.width
        count: 2
    }

    RowLayout {
        objectName: "updatesFailed"
        visible: updates.feed !== null && !updates.feed.loading && updates.feed.errorMessage !== ""
        width: root.width

        AppText {
            objectName: "updatesError"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: updates.feed ? updates.feed.errorMessage : ""
            textStyle: AppTypography.rowSubtitle(App.c)
        }
        Button {
            objectName: "updatesRetry"
            flat: true
            text: App.l.text("taskTryAgain")
            font.capitalization: Font.MixedCase
            onClicked: updates.retry()
        }
    }

    AppText {
        objectName: "updatesEmpty"
        visible: updates.feed !== null && !updates.feed.loading && updates.feed.errorMessage === ""
                 && updates.feed.updates.length === 0
        width: root.width
        wrapMode: Text.Wrap
        text: App.l.text("taskNoUpdates")
        textStyle: AppTypography.rowSubtitle(App.c)
    }

    Repeater {
        model: updates.feed && !updates.feed.loading ? updates.feed.updates : []

        Rectangle {
            id: tile

            required property var modelData
            readonly property var author: modelData.author
            readonly property bool deletable: updates.canDelete(modelData)

            objectName: "updateTile"
            width: root.width
            height: tileRow.implicitHeight + 20
            radius: 8
            color: App.c.surface
            border.width: 0.5
            border.color: App.c.divider

            RowLayout {
                id: tileRow

                anchors.fill: parent
                anchors.margins: 10
                spacing: 10

                PersonAvatar {
                    Layout.alignment: Qt.AlignTop
                    size: 32
                    name: tile.author && tile.author.name !== "" ? tile.author.name : "?"
                    email: tile.author ? tile.author.email : ""
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 4

                    Row {
                        width: parent.width
                        spacing: 8
                        AppText {
                            objectName: "updateAuthor"
                            width: Math.min(implicitWidth, parent.width - when.implicitWidth - 8)
                            elide: Text.ElideRight
                            text: tile.author ? tile.author.name : ""
                            textStyle: AppTypography.rowTitle(App.c).withSize(14.5).withWeight(600)
                        }
                        AppText {
                            id: when
                            text: TaskText.ago(App.l, tile.modelData.createdAt)
                            textStyle: AppTypography.meta(App.c)
                        }
                    }
                    AppText {
                        objectName: "updateBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: tile.modelData.body
                        textStyle: AppTypography.body(App.c).withSize(14.5).withLineHeight(1.45)
                    }
                }
                ToolButton {
                    objectName: "updateDelete"
                    visible: tile.deletable
                    Layout.alignment: Qt.AlignTop
                    padding: 4
                    PlainToolTip {
                        shown: parent.hovered
                        text: App.l.text("taskDelete")
                    }
                    contentItem: AppIcon {
                        width: 18
                        height: 18
                        name: "delete"
                        color: App.c.textTertiary
                    }
                    onClicked: root.pickers.confirm(this, tile.modelData.body,
                                                    App.l.text("taskDeleteUpdateQuestion"), (yes) => {
                        if (yes)
                            updates.remove(tile.modelData, root.snacks)
                    })
                }
                Item {
                    visible: !tile.deletable
                    width: 8
                }
            }
        }
    }
}
