import QtQuick
import QtQuick.Controls.Material
import Vexlo

// The second step of a mailbox sign-in: the six-digit code or a recovery code, with the
// time the challenge has left. The root shows it while the session waits for the second step.
Page {
    id: screen

    readonly property color accent: App.c.accent

    background: Rectangle { color: App.c.background }

    TwoFactorController {
        id: form

        onFocusCode: if (!form.recoveryMode) codeInput.forceActiveFocus()
    }

    Component.onCompleted: form.start(App)

    header: ToolBar {
        Material.background: App.c.background
        Material.elevation: 0

        ToolButton {
            objectName: "back"
            font.capitalization: Font.MixedCase
            enabled: !form.busy
            ToolTip.visible: hovered
            ToolTip.text: App.l.text("twoFactorBack")
            Accessible.name: App.l.text("twoFactorBack")
            contentItem: AppIcon { name: "arrow_back"; color: App.c.text; width: 24; height: 24 }
            onClicked: form.back()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 48
        clip: true

        Column {
            id: body

            width: Math.min(420, parent.width - 48)
            x: (parent.width - width) / 2
            y: 24
            spacing: 16

            Rectangle {
                width: 48
                height: 48
                radius: 12
                color: App.c.fill
                border.color: App.c.divider
                AppIcon { anchors.centerIn: parent; name: "shield"; color: App.c.accent; width: 24; height: 24 }
            }

            AppText {
                width: parent.width
                text: App.l.text("twoFactorTitle")
                textStyle: AppTypography.screenTitle(App.c)
            }

            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text(form.recoveryMode ? "twoFactorRecoveryDescription" : "twoFactorCodeDescription")
                textStyle: AppTypography.body(App.c).withColor(App.c.textTertiary)
            }

            ErrorBanner {
                objectName: "errorBanner"
                visible: form.errorMessage !== ""
                tone: "danger"
                message: form.errorLine(App.l, form.errorMessage, form.waitSeconds)
            }

            ErrorBanner {
                objectName: "expiredBanner"
                visible: form.expired
                tone: "warning"
                message: App.l.text("twoFactorExpired")
            }

            Item {
                objectName: "codeField"
                width: parent.width
                height: 58
                visible: !form.recoveryMode
                Accessible.role: Accessible.EditableText
                Accessible.name: App.l.text("twoFactorCodeLabel")

                Row {
                    spacing: 8
                    Repeater {
                        model: 6
                        Rectangle {
                            required property int index
                            readonly property bool next: codeInput.activeFocus && index === form.code.length
                            width: (body.width - 40) / 6
                            height: 58
                            radius: 10
                            color: App.c.fill
                            border.width: form.boxesInDanger || next ? 1.6 : 1
                            border.color: form.boxesInDanger ? App.c.danger : next ? App.c.accent : App.c.divider
                            Behavior on border.color { ColorAnimation { duration: 120 } }

                            AppText {
                                anchors.centerIn: parent
                                text: form.code.charAt(parent.index)
                                textStyle: AppTypography.mono(22, App.c.text)
                            }
                        }
                    }
                }

                TextInput {
                    id: codeInput

                    anchors.fill: parent
                    opacity: 0
                    cursorVisible: false
                    selectByMouse: false
                    enabled: form.entryEnabled
                    inputMethodHints: Qt.ImhDigitsOnly
                    maximumLength: 6
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                    text: form.code
                    onTextEdited: if (!form.typeCode(text)) text = form.code
                    onAccepted: form.submit()
                }
            }

            TextField {
                objectName: "recoveryField"
                width: parent.width
                visible: form.recoveryMode
                enabled: form.entryEnabled
                placeholderText: "XXXX-XXXX"
                Accessible.name: App.l.text("twoFactorRecoveryLabel")
                font: AppTypography.mono(16).font
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: form.recoveryCode
                onTextEdited: form.recoveryCode = text
                onAccepted: form.submit()
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                visible: form.countdownShown
                AppIcon { name: "schedule"; color: App.c.textTertiary; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
                AppText {
                    objectName: "countdown"
                    text: form.timeLeftLine(App.l, form.clock)
                    textStyle: AppTypography.mono(13, App.c.textTertiary)
                }
            }

            PrimaryButton {
                objectName: "verify"
                label: App.l.text("twoFactorVerify")
                enabled: !form.expired
                busy: form.busy
                onClicked: form.submit()
            }

            Button {
                objectName: "toggle"
                font.capitalization: Font.MixedCase
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                visible: form.recoveryAvailable
                enabled: !form.busy
                text: App.l.text(form.recoveryMode ? "twoFactorUseCode" : "twoFactorUseRecovery")
                onClicked: form.toggleMode()
            }
        }
    }
}
