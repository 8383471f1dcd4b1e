import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The card of a person tapped in a message: avatar, name, whether the person is of the user's
// own mail domain, Write email and Add to contacts, the person's mail and attachments, and the
// address to copy. `dialog` makes the content as tall as it needs (a dialog) instead of
// filling the sheet. closeRequested() closes the frame; mailsRequested(attachments) asks the
// opener for the page of the person's mail.
//   PersonSheet { email: "nur@acme.az"; name: "Nur Aliyeva"; dialog: true }
Rectangle {
    id: root

    property string email
    property string name
    property bool dialog: false

    signal closeRequested()
    signal mailsRequested(bool attachments)

    readonly property alias person: sheetModel
    readonly property real contentHeight: column.implicitHeight

    objectName: "personSheet"
    color: App.c.background
    implicitHeight: dialog ? column.implicitHeight : 400

    PersonSheetModel {
        id: sheetModel

        app: App
        email: root.email
        name: root.name
    }

    // A round action with its label under it; without `enabled` it is drawn as disabled.
    component SheetAction: AbstractButton {
        id: action

        property string glyph
        property string label
        property bool busy: false

        width: 108
        implicitHeight: circle.height + 8 + caption.implicitHeight
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label

        contentItem: Column {
            spacing: 8

            Rectangle {
                id: circle

                anchors.horizontalCenter: parent.horizontalCenter
                width: 52
                height: 52
                radius: 26
                color: action.enabled || action.busy ? App.c.accent : App.c.fill
                opacity: action.pressed ? 0.8 : 1

                AppIcon {
                    anchors.centerIn: parent
                    visible: !action.busy
                    width: 22
                    height: 22
                    name: action.glyph
                    color: action.enabled ? App.c.onAccent : App.c.textSecondary
                }
                BusyIndicator {
                    objectName: "actionBusy"
                    anchors.centerIn: parent
                    visible: action.busy
                    running: action.busy
                    width: 24
                    height: 24
                    Material.accent: App.c.onAccent
                }
            }
            AppText {
                id: caption

                width: action.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: action.label
                textStyle: AppTypography.meta(App.c).withColor(App.c.text)
            }
        }
        background: Item {}
    }

    // A rounded block of rows.
    component Card: Rectangle {
        default property alias rows: inner.data

        x: 16
        width: parent.width - 32
        height: inner.implicitHeight + 8
        radius: 12
        color: App.c.surface

        Column {
            id: inner

            y: 4
            width: parent.width
        }
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: parent.width
            bottomPadding: 20
            spacing: 0

            ToolButton {
                objectName: "closeButton"
                x: 4
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/close.svg"
                icon.color: App.c.text
                Accessible.name: App.l.text("inboxClose")
                ToolTip.visible: hovered
                ToolTip.text: App.l.text("inboxClose")
                onClicked: root.closeRequested()
            }

            PersonAvatar {
                objectName: "sheetAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 88
                name: sheetModel.shownName
                email: root.email
            }

            Item { width: 1; height: 14 }

            AppText {
                objectName: "shownName"
                x: 24
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: sheetModel.shownName
                textStyle: AppTypography.screenTitle(App.c).withSize(22).withWeight(Font.DemiBold)
            }

            Item { width: 1; height: 8 }

            Rectangle {
                objectName: "badge"
                anchors.horizontalCenter: parent.horizontalCenter
                width: badgeText.implicitWidth + 20
                height: badgeText.implicitHeight + 8
                radius: height / 2
                color: sheetModel.internal ? App.c.accentSoft
                                      : Qt.rgba(App.c.warning.r, App.c.warning.g, App.c.warning.b, 0.16)

                AppText {
                    id: badgeText

                    objectName: "badgeText"
                    anchors.centerIn: parent
                    text: App.l.text(sheetModel.internal ? "personInternal" : "personExternal")
                    textStyle: AppTypography.meta(App.c).withColor(sheetModel.internal ? App.c.accent : App.c.warning)
                                                        .withWeight(Font.DemiBold)
                }
            }

            Item { width: 1; height: 20 }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                SheetAction {
                    objectName: "writeAction"
                    glyph: "edit"
                    label: App.l.text("personWrite")
                    // Compose opens above the shell as the sheet goes.
                    onClicked: {
                        sheetModel.write();
                        root.closeRequested();
                    }
                }
                SheetAction {
                    objectName: "addAction"
                    glyph: sheetModel.inContacts ? "check" : "person_add"
                    label: App.l.text(sheetModel.inContacts ? "personInContacts" : "personAddContact")
                    enabled: !sheetModel.inContacts && !sheetModel.adding
                    busy: sheetModel.adding
                    onClicked: sheetModel.addContact()
                }
            }

            Item { width: 1; height: 20 }

            Card {
                SettingsRow {
                    objectName: "viewEmails"
                    icon: "mail"
                    title: App.l.text("personViewEmails")
                    tappable: true
                    onTapped: root.mailsRequested(false)
                }
                SettingsRow {
                    objectName: "viewAttachments"
                    icon: "attach_file"
                    title: App.l.text("personViewAttachments")
                    tappable: true
                    onTapped: root.mailsRequested(true)
                }
            }

            Item { width: 1; height: 12 }

            Card {
                SettingsRow {
                    objectName: "copyRow"
                    icon: "mail"
                    title: root.email
                    tappable: true
                    Accessible.name: App.l.text("personCopyAddress") + ": " + root.email
                    trailing: Item {
                        implicitWidth: Math.max(copyIcon.width, copiedRow.implicitWidth)
                        implicitHeight: 22

                        AppIcon {
                            id: copyIcon

                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            name: "content_copy"
                            color: App.c.textSecondary
                            opacity: sheetModel.copied ? 0 : 1
                            Behavior on opacity { NumberAnimation { duration: 120 } }
                        }
                        Row {
                            id: copiedRow

                            objectName: "copiedNote"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            opacity: sheetModel.copied ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 120 } }

                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                name: "check"
                                color: App.c.accent
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: App.l.text("personCopied")
                                textStyle: AppTypography.meta(App.c).withColor(App.c.accent)
                            }
                        }
                    }
                    onTapped: sheetModel.copy()
                }
            }
        }
    }
}
