import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// Creates a company account at the hosting provider and signs the manager in; opened as a
// page of its own above the root from the sign-in screen.
Page {
    id: screen

    // Back to the sign-in screen under this page.
    function back() {
        if (screen.StackView.view)
            screen.StackView.view.pop()
    }

    background: Rectangle { color: App.c.background }

    RegisterController {
        id: form

        onConsentMissing: (text) => { snack.text = text; snack.open() }
        onRegistered: if (screen.StackView.view) screen.StackView.view.pop(null)
    }

    Component.onCompleted: form.start(App)

    header: ToolBar {
        Material.background: App.c.background
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                contentItem: AppIcon { name: "arrow_back"; color: App.c.text; width: 24; height: 24 }
                onClicked: screen.back()
            }
            AppText {
                Layout.fillWidth: true
                text: App.l.text("registerTitle")
                textStyle: AppTypography.navTitle(App.c)
            }
        }
    }

    component FieldMessage: AppText {
        property string field
        width: parent.width
        wrapMode: Text.Wrap
        visible: text !== ""
        text: { form.busy; form.bannerMessage; return form.fieldMessage(field) }
        textStyle: AppTypography.meta(App.c).withColor(App.c.danger)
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
            spacing: 12

            AppText { width: parent.width; text: App.l.text("registerHeading"); textStyle: AppTypography.screenTitle(App.c) }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("registerSubtitle")
                textStyle: AppTypography.body(App.c).withColor(App.c.textTertiary)
            }

            ErrorBanner { visible: form.bannerMessage !== ""; tone: "danger"; message: form.bannerMessage }

            Row {
                width: parent.width
                spacing: 12
                Column {
                    width: (parent.width - 12) / 2
                    TextField {
                        width: parent.width
                        placeholderText: App.l.text("registerFirstName")
                        inputMethodHints: Qt.ImhNoPredictiveText
                        onTextEdited: form.firstName = text
                    }
                    FieldMessage { field: "name" }
                }
                Column {
                    width: (parent.width - 12) / 2
                    TextField {
                        width: parent.width
                        placeholderText: App.l.text("registerLastName")
                        onTextEdited: form.lastName = text
                    }
                    FieldMessage { field: "surname" }
                }
            }

            TextField {
                width: parent.width
                placeholderText: App.l.text("registerEmail")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                onTextEdited: form.email = text
            }
            FieldMessage { field: "email" }

            TextField {
                width: parent.width
                placeholderText: App.l.text("registerPhone") + "  +994 50 000 00 00"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onTextEdited: form.phone = text
            }
            FieldMessage { field: "phone" }

            TextField {
                width: parent.width
                placeholderText: App.l.text("registerCompany")
                onTextEdited: form.company = text
            }

            TextField {
                width: parent.width
                placeholderText: App.l.text("registerPasswordShort")
                Accessible.name: App.l.text("registerPassword")
                echoMode: form.passwordShown ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                rightPadding: 44
                onTextEdited: form.password = text
                ToolButton {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: AppIcon { name: form.passwordShown ? "visibility_off" : "visibility"; color: App.c.textTertiary; width: 20; height: 20 }
                    onClicked: form.passwordShown = !form.passwordShown
                }
            }
            FieldMessage { field: "password" }

            CheckBox {
                objectName: "consent"
                width: parent.width
                text: App.l.text("registerConsent")
                Material.accent: App.c.accent
                checked: form.accepted
                onToggled: form.accepted = checked
            }

            PrimaryButton {
                label: App.l.text("registerCreate")
                busy: form.busy
                onClicked: { screen.forceActiveFocus(); form.submit() }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                AppText { anchors.verticalCenter: parent.verticalCenter; text: App.l.text("registerHaveAccount") }
                Button { flat: true; text: App.l.text("registerSignIn"); onClicked: screen.back() }
            }
        }
    }

    ToolTip {
        id: snack
        timeout: 4000
        x: (screen.width - width) / 2
        y: screen.height - height - 24
    }
}
