import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// Every signed-in mailbox as a round picture with its inbox unread count, the active one
// first and larger, and a plus to add a mailbox. A tap switches, a long press removes a
// mailbox from this device after a confirmation.
Item {
    id: root

    // The narrow layout's drawer should close (before switching or adding a mailbox).
    signal closeRequested()

    implicitWidth: 264
    implicitHeight: column.implicitHeight + 32

    AccountSwitcherModel {
        id: switcher

        app: App
    }

    Column {
        id: column

        y: 16
        width: parent.width
        spacing: 10

        Flow {
            id: circles

            objectName: "circles"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, implicitRowWidth)
            spacing: 12

            readonly property real implicitRowWidth: {
                let total = 64
                for (let i = 0; i < switcher.accounts.length; ++i)
                    total += switcher.accounts[i].size + 8 + 12
                return total
            }

            Repeater {
                model: switcher.accounts

                Item {
                    id: dot

                    required property var modelData

                    objectName: "account:" + modelData.email
                    width: modelData.size + 8
                    height: modelData.size + 8

                    Avatar {
                        x: 4
                        y: 4
                        size: dot.modelData.size
                        name: dot.modelData.label
                        seed: dot.modelData.email
                        photo: dot.modelData.hasPicture ? dot.modelData.picture : null
                        opacity: dot.modelData.active ? 1 : 0.72
                    }

                    Rectangle {
                        objectName: "pill"
                        visible: dot.modelData.pill !== ""
                        x: parent.width - width + 2
                        y: -2
                        height: 22 + 4
                        width: Math.max(22, pillText.implicitWidth + 12) + 4
                        radius: height / 2
                        color: App.c.surface

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: height / 2
                            color: App.c.accent

                            Text {
                                id: pillText

                                anchors.centerIn: parent
                                text: dot.modelData.pill
                                textFormat: Text.PlainText
                                color: App.c.onAccent
                                font.pointSize: 11 * 0.75
                                font.bold: true
                            }
                        }
                    }

                    AbstractButton {
                        id: tap

                        anchors.fill: parent
                        Accessible.role: Accessible.Button
                        Accessible.name: dot.modelData.accessibleName
                        Accessible.checkable: true
                        Accessible.checked: dot.modelData.active
                        background: Ripple {
                            clip: true
                            clipRadius: width / 2
                            pressed: tap.pressed
                            anchor: tap
                            active: tap.down || tap.hovered
                            color: App.c.pressed
                        }
                        onClicked: {
                            if (dot.modelData.active)
                                return
                            root.closeRequested()
                            switcher.switchTo(dot.modelData.email)
                        }
                        onPressAndHold: {
                            if (switcher.canRemove)
                                removeDialog.ask(dot.modelData.email)
                        }
                    }
                }
            }

            AbstractButton {
                id: addDot

                objectName: "addAccount"
                width: 64
                height: 64
                Accessible.role: Accessible.Button
                Accessible.name: App.l.text("switcherAddMailbox")
                background: Rectangle {
                    x: 4
                    y: 4
                    width: 56
                    height: 56
                    radius: 28
                    color: App.c.isDark ? App.c.surfaceRaised : App.c.fill

                    Ripple {
                        clip: true
                        anchors.fill: parent
                        clipRadius: width / 2
                        pressed: addDot.pressed
                        anchor: addDot
                        active: addDot.down || addDot.hovered
                        color: App.c.pressed
                    }
                }
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        name: "add"
                        color: App.c.textSecondary
                    }
                }
                onClicked: {
                    root.closeRequested()
                    switcher.addAccount()
                }
            }
        }

        AppText {
            objectName: "switcherTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 24)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            text: switcher.title
            textStyle: AppTypography.navTitle(App.c).withSize(17)
        }

        AppText {
            objectName: "switcherAddress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 24)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            visible: switcher.subtitle !== ""
            text: switcher.subtitle
            textStyle: AppTypography.rowSubtitle(App.c).withSize(13.5)
        }
    }

    Dialog {
        id: removeDialog

        property string email

        function ask(address) {
            email = address
            open()
        }

        objectName: "removeDialog"
        anchors.centerIn: Overlay.overlay
        width: 360
        Material.theme: App.appTheme.materialTheme
        Material.background: App.c.surfaceRaised
        Overlay.modal: Scrim {}
        margins: 24
        modal: true
        title: App.l.text("switcherRemoveTitle")

        header: AppText {
            objectName: "dialogTitle"
            topPadding: 24
            leftPadding: 24
            rightPadding: 24
            bottomPadding: 8
            wrapMode: Text.Wrap
            text: removeDialog.title
            textStyle: AppTypography.sectionTitle(App.c)
        }

        contentItem: AppText {
            wrapMode: Text.Wrap
            text: switcher.removeText(App.l, removeDialog.email)
        }

        footer: Row {
            layoutDirection: Qt.RightToLeft
            rightPadding: 16
            bottomPadding: 12
            spacing: 8

            Button {
                objectName: "removeConfirm"
                flat: true
                text: App.l.text("switcherRemove")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.danger
                onClicked: removeDialog.accept()
            }
            Button {
                objectName: "removeCancel"
                flat: true
                text: App.l.text("switcherCancel")
                font.capitalization: Font.MixedCase
                onClicked: removeDialog.reject()
            }
        }

        onAccepted: switcher.remove(email)
    }
}
