import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vexlo

// One property row of a task's detail: icon, label in a column of 124, then the value. With
// `clickable` the value area is one button (clicked(area), the area being where a picker
// opens).
//   TaskPropRow { icon: "outlined_flag"; label: ...; clickable: true; PriorityLabel { ... } }
Item {
    id: root

    property string icon
    property string label
    property bool clickable: false
    default property alias value: holder.data

    signal clicked(Item area)

    implicitHeight: Math.max(42, holder.childrenRect.height + 12)
    width: parent ? parent.width : 360

    AppIcon {
        id: glyph

        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        name: root.icon
        color: App.c.textTertiary
    }

    AppText {
        id: caption

        x: glyph.width + 8
        width: 124
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: root.label
        textStyle: AppTypography.rowSubtitle(App.c).withSize(13.5).withColor(App.c.textSecondary)
    }

    AbstractButton {
        id: area

        objectName: "propValue"
        x: caption.x + caption.width
        width: root.width - x
        height: root.height
        enabled: root.clickable
        hoverEnabled: root.clickable
        Accessible.role: root.clickable ? Accessible.Button : Accessible.StaticText
        Accessible.name: root.label

        background: Rectangle {
            radius: 6
            color: area.hovered ? App.c.hover : "transparent"
            Ripple {
                clip: true
                anchors.fill: parent
                clipRadius: 6
                pressed: area.pressed
                anchor: area
                active: area.down
                color: App.c.pressed
            }
        }

        onClicked: root.clicked(area)
    }

    Item {
        id: holder

        x: area.x + 6
        width: area.width - 12
        height: childrenRect.height
        anchors.verticalCenter: parent.verticalCenter
    }
}
