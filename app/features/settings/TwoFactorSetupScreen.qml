import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// Turning two-step verification on (key, code, recovery codes, on one page) and off (with the
// mailbox password). A full page; `closed` tells the page that opened it, however it closed.
Page {
    id: screen

    objectName: "twoFactorSetupScreen"

    // The account whose two-step sign-in it sets up (see PageOwners).
    property string owner: App.ownerKey()

    signal closed()

    function close() {
        if (StackView.view)
            StackView.view.pop();
    }

    StackView.onRemoved: closed()

    background: Rectangle { color: App.c.background }
    header: SettingsPageBar {
        title: App.l.text("secTwoStep")
        onBack: screen.close()
    }

    TwoFactorSetupModel {
        id: setup

        app: App
        owner: screen.owner
        onCloseRequested: screen.close()
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: content.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 0

            ErrorBanner {
                objectName: "setupError"
                visible: setup.errorText !== ""
                message: setup.errorText
            }
            Item { width: 1; height: 16; visible: setup.errorText !== "" }

            Loader {
                objectName: "setupView"
                width: parent.width
                sourceComponent: {
                    switch (setup.view) {
                    case "recovery": return recoveryView;
                    case "enroll": return enrollView;
                    case "statusError": return statusErrorView;
                    case "on": return onView;
                    case "intro": return introView;
                    }
                    return loadingView;
                }
            }
        }
    }

    Component { id: loadingView; RowsSkeleton { count: 3 } }

    Component {
        id: statusErrorView

        ErrorBanner {
            objectName: "statusError"
            message: setup.statusError
        }
    }

    Component {
        id: introView

        Column {
            objectName: "introView"
            spacing: 0

            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secStrengthen")
                textStyle: App.appTheme.textTheme.titleMedium
            }
            Item { width: 1; height: 12 }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secIntro")
                textStyle: App.appTheme.textTheme.bodyMedium.withColor(App.c.textSecondary)
            }
            Item { width: 1; height: 32 }
            PrimaryButton {
                objectName: "startSetup"
                label: App.l.text("secStartSetup")
                busy: setup.busy
                onClicked: setup.start()
            }
        }
    }

    component OnTitle: Row {
        property string text
        spacing: 12
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            name: "verified_user"
            color: App.c.success
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            textStyle: App.appTheme.textTheme.titleMedium
        }
    }

    // The box that holds the key and the recovery codes.
    component SecretBox: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.height + 32
        radius: 8
        color: App.c.fill
        border.width: 1
        border.color: App.c.divider
        Item {
            id: inner
            x: 16
            y: 16
            width: parent.width - 32
            height: childrenRect.height
        }
    }

    Component {
        id: onView

        Column {
            objectName: "onView"
            spacing: 0

            OnTitle { text: App.l.text("secOnTitle") }
            Item { width: 1; height: 12 }
            AppText {
                objectName: "onText"
                width: parent.width
                wrapMode: Text.Wrap
                text: setup.onText
                textStyle: App.appTheme.textTheme.bodyMedium.withColor(App.c.textSecondary)
            }
            Item { width: 1; height: 32 }
            SecondaryButton {
                objectName: "turnOff"
                destructive: true
                enabled: !setup.busy
                label: App.l.text("secTurnOff2fa")
                onClicked: disableDialog.open()
            }
        }
    }

    Component {
        id: enrollView

        Column {
            objectName: "enrollView"
            spacing: 0

            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secKeyStep")
                textStyle: App.appTheme.textTheme.titleMedium
            }
            Item { width: 1; height: 12 }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secKeyHint")
                textStyle: App.appTheme.textTheme.bodyMedium.withColor(App.c.textSecondary)
            }
            Item { width: 1; height: 16 }
            SecretBox {
                RowLayout {
                    width: parent.width
                    spacing: 8
                    TextEdit {
                        objectName: "secret"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        textFormat: TextEdit.PlainText
                        text: setup.secret
                        color: App.c.text
                        selectionColor: App.c.accent
                        font: AppTypography.mono(15).font
                    }
                    ToolButton {
                        objectName: "copyKey"
                        font.capitalization: Font.MixedCase
                        contentItem: IconBox { name: "content_copy"; color: App.c.textSecondary; size: 18 }
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("secCopy")
                        Accessible.name: App.l.text("secCopy")
                        onClicked: setup.copyKey()
                    }
                }
            }
            Item { width: 1; height: 32 }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secCodeStep")
                textStyle: App.appTheme.textTheme.titleMedium
            }
            Item { width: 1; height: 16 }
            SecurityField {
                id: codeField

                objectName: "codeField"
                label: App.l.text("secCodeLabel")
                mono: true
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 64
                Component.onCompleted: focusField()
                onTextEdited: {
                    const digits = setup.typeCode(text);
                    if (digits !== text)
                        text = digits;
                }
                onAccepted: setup.confirm()
            }
            Item { width: 1; height: 20 }
            PrimaryButton {
                objectName: "confirm"
                label: App.l.text("secConfirmOn")
                enabled: setup.canConfirm
                busy: setup.busy
                onClicked: setup.confirm()
            }
        }
    }

    Component {
        id: recoveryView

        Column {
            objectName: "recoveryView"
            spacing: 0

            OnTitle { text: App.l.text("secTurnedOn") }
            Item { width: 1; height: 16 }
            ErrorBanner {
                tone: "warning"
                message: App.l.text("secSaveCodes")
            }
            Item { width: 1; height: 20 }
            SecretBox {
                Column {
                    width: parent.width
                    Repeater {
                        model: setup.recoveryCodes

                        TextEdit {
                            required property string modelData

                            objectName: "recoveryCode"
                            topPadding: 3
                            bottomPadding: 3
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            text: modelData
                            color: App.c.text
                            selectionColor: App.c.accent
                            font: AppTypography.mono(15).withWeight(500).font
                        }
                    }
                }
            }
            Item { width: 1; height: 20 }
            SecondaryButton {
                objectName: "copyAll"
                icon: "content_copy"
                label: App.l.text("secCopyAll")
                onClicked: setup.copyAll()
            }
            Item { width: 1; height: 12 }
            PrimaryButton {
                objectName: "finish"
                label: App.l.text("secSavedFinish")
                onClicked: screen.close()
            }
        }
    }

    Dialog {
        id: disableDialog

        objectName: "disableDialog"
        parent: Overlay.overlay
        Material.accent: App.appTheme.accent
        anchors.centerIn: parent
        width: Math.min(400, screen.width - 48)
        modal: true
        Overlay.modal: Scrim {}
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: App.l.text("secDisableTitle")
        Material.theme: App.appTheme.materialTheme

        onOpened: {
            password.text = "";
            password.focusField();
        }
        // The password leaves the dialog only in the request.
        onClosed: password.text = ""

        Column {
            width: parent.width
            spacing: 16
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secDisableBody")
                textStyle: App.appTheme.textTheme.bodyMedium
            }
            SecurityField {
                id: password

                objectName: "disablePassword"
                label: App.l.text("secPassword")
                secret: true
                onAccepted: if (text !== "") turnOff.clicked()
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "disableCancel"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("secCancel")
                onClicked: disableDialog.close()
            }
            Button {
                id: turnOff

                objectName: "disableConfirm"
                highlighted: true
                font.capitalization: Font.MixedCase
                enabled: password.text !== ""
                text: App.l.text("secTurnOff")
                onClicked: {
                    const typed = password.text;
                    disableDialog.close();
                    setup.disable(typed);
                }
            }
        }
    }
}
