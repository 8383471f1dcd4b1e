import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// An entry of the side rail: icon (or `iconItem`, a component shown instead) and label;
// tinted and backed in `accentSoft` while selected.
//   RailRow { icon: "inbox"; label: ...; selected: current === "inbox"; onTapped: ... }
Item {
    id: root

    property string icon: ""
    property Component iconItem: null
    property string label
    property bool selected: false

    signal tapped

    width: parent ? parent.width : implicitWidth
    implicitWidth: 16 + 20 + 12 + caption.implicitWidth + 16
    implicitHeight: 44

    AbstractButton {
        id: control

        anchors.fill: parent
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: root.label
        Accessible.checked: root.selected

        background: Rectangle {
            color: root.selected ? App.c.accentSoft : "transparent"

            Ripple {
                clip: true
                anchors.fill: parent
                pressed: control.pressed
                anchor: control
                active: control.down || control.visualFocus || control.hovered
                color: App.c.pressed
            }
        }

        contentItem: Item {
            Loader {
                id: leading

                x: 16
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.iconItem !== null ? root.iconItem : plainIcon
            }

            AppText {
                id: caption

                x: leading.x + leading.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 16
                elide: Text.ElideRight
                text: root.label
                textStyle: AppTypography.rowTitle(App.c).withColor(root.selected ? App.c.accent : App.c.text)
            }
        }

        Component {
            id: plainIcon

            AppIcon {
                width: 20
                height: 20
                name: root.icon
                color: root.selected ? App.c.accent : App.c.textSecondary
            }
        }

        onClicked: root.tapped()
    }
}
