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
        // Plain texts side by side: the address is shown as it is, never read as markup.
        Flow {
            id: line
            objectName: "managerViewText"

            Layout.fillWidth: true

            readonly property var style: AppTypography.meta(App.c).withSize(12).withColor(App.c.text)

            AppText {
                text: App.l.text("inboxManagerView") + " · "
                textStyle: line.style.withWeight(700)
            }
            AppText {
                objectName: "managerViewAddress"
                width: Math.min(implicitWidth, line.width)
                elide: Text.ElideRight
                text: bar.address + "  "
                textStyle: line.style.withWeight(400)
            }
            AppText {
                width: Math.min(implicitWidth, line.width)
                elide: Text.ElideRight
                text: App.l.text("inboxManagerViewNote")
                textStyle: line.style.withWeight(400).withColor(App.c.textTertiary)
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
