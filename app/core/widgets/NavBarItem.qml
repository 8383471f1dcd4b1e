import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// A destination of the bottom navigation bar: its icon (`selectedIcon` while selected, or
// `iconItem`, a component shown instead) over a one-line label.
//   NavBarItem { icon: "inbox"; selectedIcon: "inbox"; label: ...; selected: ...; onTapped: ... }
Item {
    id: root

    property string icon
    property string selectedIcon: icon
    property Component iconItem: null
    property string label
    property bool selected: false
    readonly property color inkColor: selected ? App.c.accent : App.c.textTertiary

    signal tapped

    implicitWidth: 80
    implicitHeight: 64

    AbstractButton {
        id: control

        anchors.fill: parent
        hoverEnabled: true
        Accessible.role: Accessible.PageTab
        Accessible.name: root.label
        Accessible.checked: root.selected

        background: Ripple {
            clip: true
            clipRadius: 4
            pressed: control.pressed
            anchor: control
            active: control.down || control.visualFocus || control.hovered
            color: App.c.pressed
        }

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 4

                Loader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 26
                    height: 26
                    sourceComponent: root.iconItem !== null ? root.iconItem : plainIcon
                }

                AppText {
                    width: parent.width - 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: root.label
                    textStyle: AppTypography.meta(App.c).withSize(11.5).withLineHeight(1.2).withWeight(root.selected ? 600 : 500).withColor(root.inkColor)
                }
            }
        }

        onClicked: root.tapped()
    }

    Component {
        id: plainIcon

        AppIcon {
            name: root.selected ? root.selectedIcon : root.icon
            color: root.inkColor
        }
    }
}
