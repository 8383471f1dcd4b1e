import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// An outlined button across the full width; with `destructive` it is drawn in `danger`.
// It ignores clicks while `enabled` is false.
//   SecondaryButton { label: ...; icon: "delete"; destructive: true; onClicked: ... }
Item {
    id: root

    property string label
    property string icon: ""
    property bool destructive: false
    readonly property color inkColor: !enabled ? App.c.textTertiary
                                      : destructive ? App.c.danger : App.c.text

    signal clicked()

    width: parent ? parent.width : implicitWidth
    implicitWidth: Math.max(64, row.implicitWidth + 32)
    implicitHeight: 46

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

        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: root.destructive
                          ? Qt.rgba(App.c.danger.r, App.c.danger.g, App.c.danger.b, 0.4) : App.c.border

            Ripple {
                clip: true
                anchors.fill: parent
                clipRadius: 8
                pressed: control.pressed
                anchor: control
                active: control.enabled && (control.down || control.visualFocus || control.hovered)
                color: App.c.pressed
            }
        }

        contentItem: Item {
            Row {
                id: row

                anchors.centerIn: parent
                spacing: 8

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.icon !== ""
                    name: root.icon
                    width: 20
                    height: 20
                    color: root.inkColor
                }

                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    textStyle: AppTypography.button(root.inkColor)
                    elide: Text.ElideRight
                }
            }
        }

        onClicked: root.clicked()
    }
}
