import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One member of the staff mailboxes page: avatar, label, address and the line of position,
// usage and devices; an "Open mailbox" control (a labelled button on wide windows, an icon
// narrower) and the menu of the member's actions. A tap elsewhere on the row edits the name
// and position.
//   MailboxRow { row: modelData; wide: true; onPicked: (value) => ... }
ItemDelegate {
    id: root

    // {email, label, name, position, details, opens, menu} (see mailboxesview::row).
    property var row: ({})
    property bool wide: false

    // A menu entry's value ("open", "edit", "password", "signout", "delete"), also "open" from
    // the open control and "edit" from a tap on the row.
    signal picked(string value)

    objectName: "mailboxRow"
    width: parent ? parent.width : implicitWidth
    implicitHeight: 76
    padding: 0
    leftPadding: 16
    rightPadding: 8
    font.capitalization: Font.MixedCase
    Accessible.name: row.label || ""

    onClicked: root.picked("edit")

    contentItem: RowLayout {
        spacing: 12

        PersonAvatar {
            name: root.row.label || ""
            email: root.row.email || ""
            size: 44
        }

        Column {
            Layout.fillWidth: true
            spacing: 2

            AppText {
                objectName: "rowTitle"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.row.label || ""
                textStyle: AppTypography.rowTitle(App.c).withWeight(600)
            }
            AppText {
                objectName: "rowSubtitle"
                width: parent.width
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                text: (root.row.email || "") + "\n" + (root.row.details || "")
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }

        Button {
            objectName: "openButton"
            visible: root.row.opens === true && root.wide
            implicitHeight: 40
            flat: false
            highlighted: false
            font.capitalization: Font.MixedCase
            icon.source: "qrc:/Vexlo/assets/icons/login.svg"
            icon.width: 18
            icon.height: 18
            icon.color: App.c.accent
            text: App.l.text("staffOpenMailbox")
            Material.background: "transparent"
            Material.foreground: App.c.accent
            Material.elevation: 0
            background: Rectangle {
                implicitHeight: 40
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: App.c.divider
            }
            onClicked: root.picked("open")
        }

        ToolButton {
            objectName: "openIcon"
            visible: root.row.opens === true && !root.wide
            contentItem: AppIcon { name: "login"; color: App.c.accent; width: 22; height: 22 }
            ToolTip.visible: hovered
            ToolTip.text: App.l.text("staffOpenMailbox")
            Accessible.name: App.l.text("staffOpenMailbox")
            onClicked: root.picked("open")
        }

        ToolButton {
            id: more

            objectName: "moreButton"
            contentItem: AppIcon { name: "more_vert"; color: App.c.textSecondary; width: 22; height: 22 }
            Accessible.name: App.l.text("staffMore")
            onClicked: menu.open()

            Menu {
                id: menu

                objectName: "memberMenu"
                y: more.height
                // As wide as its longest entry, so that none is cut off.
                width: {
                    let widest = implicitWidth;
                    for (let i = 0; i < count; ++i) {
                        const entry = itemAt(i);
                        if (entry)
                            widest = Math.max(widest, entry.implicitWidth + leftPadding + rightPadding);
                    }
                    return widest;
                }
                // A popup takes the window's style, not the screen's: the palette is set here.
                Material.theme: App.appTheme.materialTheme
                Material.background: App.c.surfaceRaised

                Instantiator {
                    model: root.row.menu || []

                    MenuItem {
                        required property var modelData

                        objectName: "menu_" + modelData.value
                        height: 48
                        font.capitalization: Font.MixedCase
                        text: modelData.label
                        Material.foreground: modelData.danger ? App.c.danger : App.c.text
                        onTriggered: root.picked(modelData.value)
                    }

                    onObjectAdded: (index, object) => menu.insertItem(index, object)
                    onObjectRemoved: (index, object) => menu.removeItem(object)
                }
            }
        }
    }
}
