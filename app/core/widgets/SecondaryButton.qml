import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// An outlined button across the full width; with `destructive` it is drawn in `danger`.
//   SecondaryButton { label: ...; icon: "delete"; destructive: true; onClicked: ... }
Button {
    id: control

    property string label
    property string icon: ""
    property bool destructive: false
    readonly property color inkColor: !enabled ? App.c.textTertiary
                                      : destructive ? App.c.danger : App.c.text

    width: parent ? parent.width : implicitWidth
    implicitHeight: 46
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    padding: 0
    horizontalPadding: 16
    text: label
    font.capitalization: Font.MixedCase
    Accessible.name: label

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 46
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: control.destructive ? Qt.rgba(App.c.danger.r, App.c.danger.g, App.c.danger.b, 0.4) : App.c.border

        Ripple {
            anchors.fill: parent
            clipRadius: 8
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: App.c.pressed
        }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 8

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.icon !== ""
                name: control.icon
                width: 20
                height: 20
                color: control.inkColor
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: control.label
                textStyle: AppTypography.button(control.inkColor)
                elide: Text.ElideRight
            }
        }
    }
}
