import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The mail from one person, or only its attachments: a search of its own for "from:" and the
// address, so the shell's search keeps its query and results. The field holds the query, which
// the user may change. A result is handed to the opener with open(message).
//   pages.push(personMails, { email: "nur@acme.az", attachments: false })
Page {
    id: page

    property string email
    property bool attachments: false

    signal open(var message)

    readonly property alias search: ownSearch

    objectName: "personMailsPage"
    background: Rectangle { color: App.c.background }

    SearchController {
        id: ownSearch

        Component.onCompleted: attach(App)
    }

    header: ToolBar {
        Material.background: App.c.background
        Material.elevation: 0

        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                icon.color: App.c.text
                onClicked: page.StackView.view.pop()
            }
            AppText {
                objectName: "pageTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: App.l.text(page.attachments ? "personViewAttachments" : "personViewEmails")
                textStyle: AppTypography.navTitle(App.c)
            }
        }
    }

    SearchScreen {
        anchors.fill: parent
        controller: ownSearch
        initialQuery: "from:" + page.email
        initialScope: page.attachments ? SearchScope.Scope.attachments : SearchScope.Scope.all
        onOpen: (message) => page.open(message)
    }
}
