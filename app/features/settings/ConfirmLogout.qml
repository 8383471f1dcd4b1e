import QtQuick
import Vexlo

// The sign-out question of the settings hub and the profile. ask() shows it; "Sign out" signs
// the active mailbox out (with none active, the company session), "Cancel" or closing it
// otherwise leaves everything as it is. What the window shows afterwards follows the session.
//   ConfirmLogout { id: signOut }   ...   signOut.ask()
QuestionDialog {
    id: root

    readonly property SignOutAction action: SignOutAction { auth: App.auth }

    function ask() {
        open();
    }

    objectName: "signOutDialog"
    question: App.l.text("moreSignOutQuestion")
    explanation: App.l.text("moreSignOutExplained")
    yesText: App.l.text("moreSignOutConfirm")
    noText: App.l.text("moreCancel")

    onAccepted: action.run()
}
