import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// One message of a mail list: picture, who, date, subject with its marks, snippet,
// attachment chips and an optional schedule chip, drawn selected or not.
//   MailRow { message: row; outgoing: true; onTapped: open(row) }
Item {
    id: root

    property var message
    property bool selected: false
    property bool selecting: false
    property bool outgoing: false
    // Chips open their attachment only when the row is given this action.
    property bool opensAttachments: false
    // Keys of the attachments that are opening ("folder:uid:attachment").
    property var openingKeys: []
    // Shown at the bottom when given (the schedule of a draft).
    property Component scheduleChip: null

    signal tapped()
    signal longPressed()
    signal attachmentTapped(var attachment)

    readonly property bool unread: message ? message.isUnread : false

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    clip: true // the press ripple stays inside the row
    implicitHeight: content.implicitHeight + 24

    MailRowView {
        id: view

        app: App
        message: root.message
        outgoing: root.outgoing
    }

    AbstractButton {
        id: control

        objectName: "mailRowButton"
        anchors.fill: parent
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: view.accessibleName
        Accessible.checkable: root.selecting
        Accessible.checked: root.selecting && root.selected

        background: Rectangle {
            color: root.selected ? App.c.accentSoft : "transparent"

            Ripple {
                clip: true
                anchors.fill: parent
                pressed: control.pressed
                anchor: control
                active: control.down || control.hovered
                color: App.c.pressed
            }
        }

        onClicked: root.tapped()
        onPressAndHold: root.longPressed()
    }

    Item {
        id: leading

        x: 16
        y: 12
        width: 44
        height: 44

        PersonAvatar {
            objectName: "avatarSlot"
            anchors.fill: parent
            visible: !root.selected
            name: view.who
            email: view.pictureAddress
            size: 44
        }

        Rectangle {
            objectName: "selectedMark"
            anchors.fill: parent
            radius: width / 2
            visible: root.selected
            color: App.c.accent

            AppIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "check"
                color: App.c.onAccent
            }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: root.selecting ? root.tapped() : root.longPressed()
        }
    }

    Column {
        id: content

        x: leading.x + leading.width + 12
        y: 12
        width: root.width - x - 16
        spacing: 3

        Row {
            width: parent.width
            spacing: 6

            Rectangle {
                objectName: "unreadDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                visible: root.unread
                color: App.c.accent
            }

            AppText {
                objectName: "who"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - date.width - (star.visible ? star.width + parent.spacing : 0) - parent.spacing
                elide: Text.ElideRight
                maximumLineCount: 1
                text: view.who
                textStyle: AppTypography.listSender(App.c, root.unread)
            }

            AppText {
                id: date

                objectName: "date"
                anchors.verticalCenter: parent.verticalCenter
                text: view.date
                textStyle: AppTypography.listTime(App.c)
            }

            AppIcon {
                id: star

                objectName: "star"
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                visible: root.message ? root.message.isStarred : false
                name: "star"
                color: App.c.warning
            }
        }

        Row {
            width: parent.width
            spacing: 6

            AppIcon {
                objectName: "answered"
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                visible: root.message ? root.message.isAnswered : false
                name: "reply"
                color: App.c.textSecondary
            }

            AppText {
                id: draft

                objectName: "draftMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.message ? root.message.isDraft : false
                text: App.l.text("rowDraft")
                textStyle: AppTypography.listSubject(App.c, false).withColor(App.c.danger).withWeight(600)
            }

            AppText {
                objectName: "subject"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - x - (clip.visible ? clip.width + parent.spacing : 0)
                                - (thread.visible ? thread.width + parent.spacing : 0))
                elide: Text.ElideRight
                maximumLineCount: 1
                text: view.subject
                textStyle: AppTypography.listSubject(App.c, root.unread)
            }

            AppIcon {
                id: clip

                objectName: "paperClip"
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                visible: view.paperClip
                name: "attach_file"
                color: App.c.textSecondary
            }

            UnreadBadge {
                id: thread

                objectName: "threadCount"
                anchors.verticalCenter: parent.verticalCenter
                visible: view.threadCount
                count: root.message ? root.message.threadCount : 0
                tone: "neutral"
            }
        }

        AppText {
            objectName: "snippet"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: view.snippet
            textStyle: AppTypography.listSnippet(App.c)
        }

        Flickable {
            objectName: "chips"
            width: parent.width
            height: visible ? chipRow.height : 0
            visible: view.chips.length > 0
            contentWidth: chipRow.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true

            Row {
                id: chipRow

                spacing: 8
                topPadding: 6

                Repeater {
                    model: view.chips

                    AttachmentChip {
                        required property var modelData

                        chip: modelData
                        opening: root.openingKeys.indexOf(modelData.key) >= 0
                        enabled: root.opensAttachments
                        onTapped: root.attachmentTapped(modelData.attachment)
                    }
                }

                AppText {
                    objectName: "moreChips"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: view.moreChips > 0
                    text: "+" + view.moreChips
                    textStyle: AppTypography.meta(App.c)
                }
            }
        }

        Loader {
            objectName: "scheduleChipSlot"
            active: root.scheduleChip !== null
            sourceComponent: root.scheduleChip
        }
    }
}
