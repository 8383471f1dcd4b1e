import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// A task's status as a tinted pill with its caption. With `tappable` the whole pill is one
// button (tapped()); without a `width` of its own it is as wide as its caption plus 8 a side.
//   StatusPill { status: TaskText.effectiveStatus(task); height: 30 }
Item {
    id: root

    property string status: "todo"
    property bool tappable: false
    readonly property color tone: TaskText.statusColor(App.c, status)
    readonly property string caption: TaskText.statusLabel(App.l, status)

    signal tapped()

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 30
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: caption

    Rectangle {
        objectName: "pillTint"
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, App.c.isDark ? 0.2 : 0.14)
    }

    AbstractButton {
        id: button

        anchors.fill: parent
        enabled: root.tappable
        visible: root.tappable
        background: Ripple {
            clip: true
            clipRadius: 6
            pressed: button.pressed
            anchor: button
            active: button.down || button.visualFocus || button.hovered
            color: App.c.pressed
        }
        onClicked: root.tapped()
    }

    AppText {
        id: label

        objectName: "pillCaption"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, root.width - 16))
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        text: root.caption
        textStyle: AppTypography.body(App.c).withSize(12.5).withWeight(600).withLineHeight(1.2)
                   .withColor(root.status === "todo" ? App.c.textSecondary : root.tone)
    }
}
