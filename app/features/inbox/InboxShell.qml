import QtQuick
import QtQuick.Layouts
import Vexlo

// The mail shell's frame while its screens are being built: the signed-in address and a way
// to sign out.
Rectangle {
    id: shell

    color: App.c.background

    SignOutAction {
        id: signOut

        auth: App.auth
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        spacing: 16

        AppText {
            objectName: "activeEmail"
            Layout.alignment: Qt.AlignHCenter
            text: App.auth.state.activeEmail === undefined ? "" : App.auth.state.activeEmail
            textStyle: AppTypography.navTitle(App.c)
        }

        SecondaryButton {
            Layout.fillWidth: true
            label: App.l.text("loginSignOut")
            icon: "logout"
            onClicked: signOut.run()
        }
    }
}
