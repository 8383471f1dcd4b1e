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

        onConsentMissing: (text) => snack.show(text)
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
                font.capitalization: Font.MixedCase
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

    // The message under a field: its own check's, else the server's for its key.
    function messageFor(field) {
        form.busy;
        form.bannerMessage;
        return form.fieldMessage(field);
    }

    // Field colours of the sign-in card, from the palette in force.
    readonly property var ink: ({
        text: App.c.text, secondary: App.c.textSecondary, hint: App.c.textTertiary,
        field: App.c.fill, border: App.c.border, accent: App.c.accent
    })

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
                LoginField {
                    width: (parent.width - 12) / 2
                    ink: screen.ink
                    label: App.l.text("registerFirstName")
                    error: screen.messageFor("name")
                    onTextEdited: form.firstName = text
                }
                LoginField {
                    width: (parent.width - 12) / 2
                    ink: screen.ink
                    label: App.l.text("registerLastName")
                    error: screen.messageFor("surname")
                    onTextEdited: form.lastName = text
                }
            }

            LoginField {
                width: parent.width
                ink: screen.ink
                label: App.l.text("registerEmail")
                error: screen.messageFor("email")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                onTextEdited: form.email = text
            }

            LoginField {
                width: parent.width
                ink: screen.ink
                label: App.l.text("registerPhone")
                hint: "+994 50 000 00 00"
                error: screen.messageFor("phone")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onTextEdited: form.phone = text
            }

            LoginField {
                width: parent.width
                ink: screen.ink
                label: App.l.text("registerCompany")
                onTextEdited: form.company = text
            }

            LoginField {
                width: parent.width
                ink: screen.ink
                label: App.l.text("registerPassword")
                hint: App.l.text("registerPasswordShort")
                error: screen.messageFor("password")
                secret: !form.passwordShown
                eyeIcon: form.passwordShown ? "visibility_off" : "visibility"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                onEyeClicked: form.passwordShown = !form.passwordShown
                onTextEdited: form.password = text
            }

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
                Button {
                    flat: true
                    text: App.l.text("registerSignIn")
                    font.capitalization: Font.MixedCase
                    Material.foreground: App.c.accent
                    onClicked: screen.back()
                }
            }
        }
    }

    SnackNote {
        id: snack
        objectName: "registerSnack"
    }
}
