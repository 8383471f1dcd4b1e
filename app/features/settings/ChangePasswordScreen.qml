import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The new password of the account the mail service acts for: three fields checked here first,
// one request, the server's refusal under its field or in the banner. Only the security page
// opens it; `changed` tells it to close this page (the window's snack bar confirms).
Page {
    id: screen

    objectName: "changePasswordScreen"

    // The account whose password it changes (see PageOwners).
    property string owner: App.ownerKey()

    signal changed()

    function save() { form.save(current.text, next.text, repeat.text); }

    background: Rectangle { color: App.c.background }
    header: SettingsPageBar {
        title: App.l.text("secChangePassword")
        onBack: if (screen.StackView.view) screen.StackView.view.pop()
    }

    ChangePasswordModel {
        id: form

        app: App
        owner: screen.owner
        onChanged: screen.changed()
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
                objectName: "passwordBanner"
                visible: form.bannerText !== ""
                message: form.bannerText
            }
            Item { width: 1; height: 16; visible: form.bannerText !== "" }

            SecurityField {
                id: current

                objectName: "currentPassword"
                label: App.l.text("secCurrentPassword")
                secret: true
                error: form.currentError
                Component.onCompleted: focusField()
            }
            Item { width: 1; height: 20 }
            SecurityField {
                id: next

                objectName: "newPassword"
                label: App.l.text("secNewPassword")
                secret: true
                error: form.newError
            }
            Item { width: 1; height: 20 }
            SecurityField {
                id: repeat

                objectName: "repeatPassword"
                label: App.l.text("secRepeatPassword")
                secret: true
                error: form.repeatError
                onAccepted: screen.save()
            }
            Item { width: 1; height: 32 }
            PrimaryButton {
                objectName: "savePassword"
                label: App.l.text("secChangePassword")
                busy: form.busy
                onClicked: screen.save()
            }
            Item { width: 1; height: 16 }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("secPasswordNote")
                textStyle: App.appTheme.textTheme.bodySmall.withColor(App.c.textTertiary)
            }
        }
    }
}
