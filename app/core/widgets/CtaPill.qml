import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// A stadium-shaped call-to-action button on the gradient, raised by a soft shadow.
//   CtaPill { label: ...; onClicked: ... }
Item {
    id: root

    property string label

    signal clicked()

    implicitWidth: text.implicitWidth + 64
    implicitHeight: 52

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -reach
        color: Qt.rgba(App.c.shadow.r, App.c.shadow.g, App.c.shadow.b, 0.25)
        radius: root.height / 2
        blurRadius: 8
        offsetY: 3
    }

    CtaFill {
        anchors.fill: parent
        radius: height / 2
    }

    Button {
        id: control

        anchors.fill: parent
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        padding: 0
        text: root.label
        font.capitalization: Font.MixedCase
        Accessible.name: root.label

        background: Ripple {
            clip: true
            clipRadius: height / 2
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: App.c.pressed
        }

        contentItem: Item {
            AppText {
                id: text

                anchors.centerIn: parent
                text: root.label
                textStyle: AppTypography.button(App.c.onCta).withWeight(700)
            }
        }

        onClicked: root.clicked()
    }
}
