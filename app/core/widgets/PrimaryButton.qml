import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// The main action of a form: full width, the call-to-action gradient, with a spinner in place
// of its content while `busy`. It ignores clicks while busy or when `enabled` is false; only
// the latter looks disabled (faded), as a button that cannot be used yet.
//   PrimaryButton { label: ...; icon: "check"; busy: form.sending; onClicked: form.send() }
Item {
    id: root

    property string label
    property string icon
    property bool busy: false
    readonly property bool interactive: enabled && !busy

    signal clicked()

    width: parent ? parent.width : implicitWidth
    implicitWidth: Math.max(64, content.implicitWidth + 32)
    implicitHeight: 48
    opacity: enabled ? 1 : 0.4

    CtaFill {
        anchors.fill: parent
        radius: 12
    }

    Button {
        id: control

        anchors.fill: parent
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        padding: 0
        enabled: root.interactive
        text: root.label
        font.capitalization: Font.MixedCase
        Accessible.name: root.label

        background: Ripple {
            clip: true
            clipRadius: 12
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: App.c.pressed
        }

        contentItem: Item {
            Row {
                id: content

                anchors.centerIn: parent
                spacing: 8
                visible: !root.busy

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.icon !== ""
                    name: root.icon
                    width: 20
                    height: 20
                    color: App.c.onCta
                }

                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    textStyle: AppTypography.button(App.c.onCta)
                    elide: Text.ElideRight
                }
            }

            BusyIndicator {
                objectName: "spinner"
                anchors.centerIn: parent
                visible: root.busy
                running: root.busy
                width: 18
                height: 18
                padding: 0
                Material.accent: App.c.onCta
            }
        }

        onClicked: root.clicked()
    }
}
