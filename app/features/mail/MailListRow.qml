import QtQuick
import QtQuick.Controls.Material
import Vexlo

// One row of the message list: the mail row, and, while swipes are allowed, dragging it
// sideways past a third of its width sends it away: towards the end to the archive, towards
// the start to the trash. The backgrounds under it say which. A swipe starts only beyond the
// edge zone.
Item {
    id: root

    required property var summary
    required property var uid
    required property bool selected

    property bool swipes: false
    property bool selecting: false
    property bool outgoing: false
    // The scheduled message of a draft (a ScheduledMessage), or undefined.
    property var scheduled: undefined
    // Keys of the attachments that are opening ("folder:uid:attachment").
    property var openingKeys: []
    // The width of the strip along the row's left side where no swipe starts (the window's
    // edge zone, where a drag opens the folder drawer); 0 for none.
    property real edgeZone: 0

    signal opened(var message)
    signal selectToggled(var uid)
    signal swiped(var uid, bool toArchive)
    signal attachmentOpened(var message, var attachment)

    // Positive towards the end edge, whatever the writing direction.
    readonly property real offset: content.x * (LayoutMirroring.enabled ? -1 : 1)

    implicitHeight: row.implicitHeight
    height: implicitHeight
    clip: true

    Rectangle {
        objectName: "archiveBackground"
        anchors.fill: parent
        visible: root.offset > 0
        color: App.c.textSecondary

        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 20
            spacing: 8

            AppIcon { name: "archive"; color: "white"; width: 22; height: 22; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: App.l.text("mailArchive")
                textStyle: AppTypography.rowTitle(App.c).withColor("white").withWeight(600)
            }
        }
    }

    Rectangle {
        objectName: "deleteBackground"
        anchors.fill: parent
        visible: root.offset < 0
        color: App.c.danger

        Row {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: App.l.text("mailDelete")
                textStyle: AppTypography.rowTitle(App.c).withColor("white").withWeight(600)
            }
            AppIcon { name: "delete"; color: "white"; width: 22; height: 22; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    Rectangle {
        id: content
        width: root.width
        height: root.height
        color: App.c.background

        Behavior on x {
            enabled: !drag.active
            NumberAnimation { duration: App.reduceMotion ? 0 : 180; easing.type: Easing.OutCubic }
        }

        // No swipe starts within the edge zone: a drag from there belongs to the window (the
        // folder drawer opens from it). Beneath the row, so that the row's own buttons and chips
        // see a press first.
        Item {
            x: Math.min(root.edgeZone, parent.width)
            width: parent.width - x
            height: parent.height

            DragHandler {
                id: drag
                enabled: root.swipes
                target: content
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: {
                    if (active)
                        return
                    if (Math.abs(root.offset) > root.width / 3) {
                        const toArchive = root.offset > 0
                        content.x = content.x > 0 ? root.width : -root.width
                        root.swiped(root.uid, toArchive)
                    } else {
                        content.x = 0
                    }
                }
            }
        }

        MailRow {
            id: row
            width: parent.width
            message: root.summary
            selected: root.selected
            selecting: root.selecting
            outgoing: root.outgoing
            opensAttachments: !root.selecting
            openingKeys: root.openingKeys
            scheduleChip: root.scheduled !== undefined && root.scheduled !== null ? chip : null
            onTapped: root.selecting ? root.selectToggled(root.uid) : root.opened(root.summary)
            onLongPressed: root.selectToggled(root.uid)
            onAttachmentTapped: (attachment) => {
                if (!root.selecting)
                    root.attachmentOpened(root.summary, attachment)
            }
        }
    }

    Component {
        id: chip
        ScheduleChip { message: root.scheduled }
    }

    // A refused move brings the row back: it shows in place again.
    onSwipesChanged: if (!drag.active) content.x = 0
}
