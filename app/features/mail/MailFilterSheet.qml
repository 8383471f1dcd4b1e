import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The filter picker of a message list, from the bottom: all, unread, starred, with
// attachments; the current one marked. A tap closes it with that filter (picked()).
Popup {
    id: root

    // MailFilter values, in the order the sheet shows them.
    property int current: 0
    property var labelOf: (filter) => String(filter)

    signal picked(int filter)

    readonly property var icons: ["inbox", "mark_email_unread", "star_border", "attach_file"]

    parent: Overlay.overlay
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    modal: true
    Overlay.modal: Scrim {}
    width: parent ? Math.min(parent.width, 560) : 360
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 8
    bottomPadding: 16

    background: Rectangle {
        color: App.c.surfaceRaised
        radius: 16
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Column {
        spacing: 0

        Rectangle {
            objectName: "dragHandle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 4
            radius: 2
            color: App.c.divider
        }

        AppText {
            objectName: "sheetTitle"
            x: 20
            topPadding: 14
            bottomPadding: 8
            text: App.l.text("mailFilterSheetTitle")
            textStyle: AppTypography.sectionTitle(App.c)
        }

        Repeater {
            model: 4

            SettingsRow {
                required property int index

                objectName: "filterRow" + index
                width: parent.width
                icon: root.icons[index]
                title: root.labelOf(index)
                selected: index === root.current
                tappable: true
                trailing: index === root.current ? checkMark : nothing
                onTapped: {
                    root.close()
                    root.picked(index)
                }
            }
        }
    }

    Component {
        id: nothing
        Item {}
    }

    Component {
        id: checkMark
        AppIcon { name: "check"; color: App.c.accent; width: 22; height: 22 }
    }
}
