import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// Deleting an account for good: the active mailbox's, or with `manager` the company manager's.
// It tells what goes and what stays, asks for an explicit tick, and once the account is gone
// asks for every page above the first one to close, so the window shows what the session is
// now.
//   DeleteAccountScreen { manager: false; onBackRequested: ...; onCloseAllRequested: ... }
Page {
    id: screen

    property bool manager: false

    signal backRequested()
    signal closeAllRequested()

    objectName: "deleteAccountScreen"

    background: Rectangle { color: App.c.background }
    header: SettingsPageBar {
        title: screen.manager ? App.l.text("deleteAccountManagerTitle") : App.l.text("deleteAccountTitle")
        onBack: screen.backRequested()
    }

    DeleteAccountModel {
        id: deletion

        app: App
        manager: screen.manager
        onDeleted: screen.closeAllRequested()
    }

    component Gap: Item { width: 1 }

    component Section: Column {
        property string label
        property string body
        width: parent.width
        Gap { height: 16 }
        AppText {
            width: parent.width
            text: parent.label
            textStyle: AppTypography.groupLabel(App.c)
        }
        Gap { height: 4 }
        AppText {
            width: parent.width
            wrapMode: Text.Wrap
            text: parent.body
            textStyle: AppTypography.body(App.c).withColor(App.c.textSecondary)
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: content.height + 12 + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: 16
            y: 12
            width: scroller.width - 32

            AppIcon {
                width: 40
                height: 40
                name: "warning"
                color: App.c.danger
            }
            Gap { height: 12 }
            AppText {
                objectName: "accountAddress"
                visible: deletion.address !== ""
                width: parent.width
                elide: Text.ElideRight
                text: deletion.address
                textStyle: AppTypography.rowTitle(App.c)
            }
            Gap { height: 4 }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("deleteAccountIntro")
                textStyle: AppTypography.body(App.c)
            }
            Section {
                label: App.l.text("deleteAccountGoes")
                body: App.l.text("deleteAccountGoesText")
            }
            Section {
                label: App.l.text("deleteAccountStays")
                body: App.l.text("deleteAccountStaysText")
            }

            Column {
                visible: screen.manager
                width: parent.width

                Gap { height: 16 }
                ErrorBanner {
                    objectName: "corvaneNote"
                    tone: "info"
                    message: App.l.withValue("deleteAccountCorvaneNote", deletion.supportAddress)
                }
                Button {
                    objectName: "mailUsButton"
                    flat: true
                    leftPadding: 8
                    rightPadding: 8
                    font.capitalization: Font.MixedCase
                    icon.source: "qrc:/Vexlo/assets/icons/mail.svg"
                    icon.color: App.c.accent
                    Material.foreground: App.c.accent
                    text: App.l.withValue("deleteAccountWriteTo", deletion.supportAddress)
                    onClicked: deletion.mailUs()
                }
            }

            Column {
                visible: deletion.errorText !== ""
                width: parent.width

                Gap { height: 16 }
                ErrorBanner {
                    objectName: "deleteError"
                    tone: "danger"
                    message: deletion.errorText
                }
            }

            Gap { height: 16 }
            // The tick: the box and its text toggle it alike.
            AbstractButton {
                id: confirmRow

                objectName: "confirmRow"
                width: parent.width
                implicitHeight: Math.max(box.implicitHeight, confirmText.implicitHeight)
                enabled: !deletion.busy
                padding: 0
                Accessible.role: Accessible.CheckBox
                Accessible.name: confirmText.text
                Accessible.checked: deletion.confirmed
                onClicked: deletion.confirmed = !deletion.confirmed

                contentItem: RowLayout {
                    spacing: 4

                    CheckBox {
                        id: box

                        objectName: "confirmBox"
                        padding: 0
                        leftInset: 0
                        rightInset: 0
                        Material.accent: App.c.danger
                        checked: deletion.confirmed
                        onToggled: deletion.confirmed = checked
                    }
                    AppText {
                        id: confirmText

                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: App.l.text("deleteAccountConfirm")
                        textStyle: AppTypography.body(App.c)
                    }
                }
                background: Item {}
            }

            Gap { height: 12 }
            Item {
                objectName: "deleteBusy"
                visible: deletion.busy
                width: parent.width
                height: 46

                BusyIndicator {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    running: parent.visible
                    Material.accent: App.c.danger
                }
            }
            SecondaryButton {
                objectName: "deleteButton"
                visible: !deletion.busy
                enabled: deletion.confirmed
                destructive: true
                icon: "delete"
                label: App.l.text("deleteAccountButton")
                onClicked: deletion.remove()
            }
        }
    }
}
