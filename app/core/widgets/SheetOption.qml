import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// A tile of an option grid in a bottom sheet: an icon in a disc and a label under it.
//   SheetOption { icon: "delete"; label: ...; destructive: true; onTapped: ... }
Item {
    id: root

    property string label
    property string icon
    property bool destructive: false
    readonly property color inkColor: destructive ? App.c.danger : App.c.accent

    signal tapped

    implicitWidth: 84
    implicitHeight: 60 + 8 + caption.implicitHeight

    AbstractButton {
        id: control

        anchors.fill: parent
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: root.label

        background: Item {
            Ripple {
                clip: true
                x: (control.width - width) / 2
                y: 30 - height / 2
                width: 80
                height: 80
                clipRadius: 40
                pressed: control.pressed
                anchor: control
                active: control.down || control.visualFocus || control.hovered
                color: App.c.pressed
            }
        }

        contentItem: Item {
            Rectangle {
                id: disc

                anchors.horizontalCenter: parent.horizontalCenter
                width: 60
                height: 60
                radius: 30
                color: root.destructive ? Qt.rgba(App.c.danger.r, App.c.danger.g, App.c.danger.b, 0.12) : App.c.accentSoft

                AppIcon {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    name: root.icon
                    color: root.inkColor
                }
            }

            AppText {
                id: caption

                y: disc.height + 8
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.label
                textStyle: AppTypography.meta(App.c).withColor(root.destructive ? App.c.danger : App.c.text)
            }
        }

        onClicked: root.tapped()
    }
}
