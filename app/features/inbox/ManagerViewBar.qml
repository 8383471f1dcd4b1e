import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The bar of manager view: whose mailbox is read, that nothing gets marked read, and a way out.
Rectangle {
    id: bar

    property string address

    implicitHeight: Math.max(44, row.implicitHeight + 12)
    color: App.c.surfaceRaised

    SignOutAction {
        id: signOut

        auth: App.auth
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 10

        AppIcon { name: "visibility"; width: 18; height: 18; color: App.c.warning }
        Text {
            objectName: "managerViewText"
            Layout.fillWidth: true
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: App.c.text
            font.pixelSize: 12
            // The address is escaped: it is shown, never read as markup.
            text: "<b>" + App.l.text("inboxManagerView") + "</b> · " + escaped(bar.address) + "  "
                  + "<font color=\"" + App.c.textTertiary + "\">" + App.l.text("inboxManagerViewNote") + "</font>"
            function escaped(value) {
                return value.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
            }
        }
        Button {
            objectName: "managerViewClose"
            flat: true
            font.capitalization: Font.MixedCase
            text: App.l.text("inboxClose")
            onClicked: signOut.run()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: App.c.warning
    }
}
