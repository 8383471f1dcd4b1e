import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// An entry of the side rail: icon (or `iconItem`, a component shown instead) and label;
// tinted and backed in `accentSoft` while selected.
//   RailRow { icon: "inbox"; label: ...; selected: current === "inbox"; onTapped: ... }
AbstractButton {
    id: root

    property string icon: ""
    property Component iconItem: null
    property string label
    property bool selected: false

    signal tapped()

    width: parent ? parent.width : implicitWidth
    implicitWidth: 16 + 20 + 12 + caption.implicitWidth + 16
    implicitHeight: 44
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checked: selected

    background: Rectangle {
        color: root.selected ? App.c.accentSoft : "transparent"

        Ripple {
            anchors.fill: parent
            pressed: root.pressed
            anchor: root
            active: root.down || root.visualFocus || root.hovered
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

    onClicked: tapped()
}
