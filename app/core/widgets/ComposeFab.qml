import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// The round call-to-action button that starts a new message, raised by a soft shadow.
//   ComposeFab { icon: "edit"; tooltip: ...; onClicked: ... }
Item {
    id: root

    property string icon: "edit"
    property string tooltip

    signal clicked()

    implicitWidth: 58
    implicitHeight: 58

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -reach
        color: Qt.rgba(App.c.shadow.r, App.c.shadow.g, App.c.shadow.b, 0.25)
        radius: root.width / 2
        blurRadius: 8
        offsetY: 3
    }

    CtaFill {
        anchors.fill: parent
        radius: width / 2
    }

    AbstractButton {
        id: control

        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: root.tooltip
        hoverEnabled: true

        background: Ripple {
            clip: true
            clipRadius: width / 2
            pressed: control.pressed
            anchor: control
            active: control.down || control.visualFocus || control.hovered
            color: App.c.pressed
        }

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                name: root.icon
                width: 24
                height: 24
                color: App.c.onCta
            }
        }

        ToolTip.visible: hovered && root.tooltip !== ""
        ToolTip.text: root.tooltip
        ToolTip.delay: 500

        onClicked: root.clicked()
    }
}
