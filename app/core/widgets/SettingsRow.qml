import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vexlo

// One row of a settings list: icon, title and subtitle, a value, and a trailing component or,
// when the row is `tappable`, a chevron. Only a tappable row reacts to taps (tapped()).
//   SettingsRow { icon: "info"; title: ...; value: "English"; tappable: true; onTapped: ... }
Item {
    id: root

    property string title
    property string icon: ""
    property string subtitle: ""
    property string value: ""
    property Component trailing: null
    property bool tappable: false
    property bool destructive: false
    property bool selected: false

    readonly property color titleColor: destructive ? App.c.danger : selected ? App.c.accent : App.c.text
    // A row may tint its icon otherwise (a state shown by colour).
    property color iconColor: destructive ? App.c.danger
                              : selected ? App.c.accent : App.c.textSecondary

    signal tapped()

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: box.implicitHeight + 2

    AbstractButton {
        id: box

        x: 8
        y: 1
        width: root.width - 16
        height: root.height - 2
        implicitHeight: Math.max(50, row.implicitHeight + 16)
        hoverEnabled: root.tappable
        focusPolicy: root.tappable ? Qt.StrongFocus : Qt.NoFocus
        Accessible.role: root.tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: root.title

        background: Rectangle {
            radius: 12
            color: root.selected ? App.c.accentSoft : "transparent"

            Ripple {
                clip: true
                anchors.fill: parent
                clipRadius: 12
                pressed: box.pressed && root.tappable
                anchor: box
                active: root.tappable && (box.down || box.visualFocus || box.hovered)
                color: App.c.pressed
            }
        }

        contentItem: Item {
            RowLayout {
                id: row

                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 0

                Item {
                    visible: root.icon !== ""
                    Layout.preferredWidth: 28 + 14
                    Layout.preferredHeight: 22

                    AppIcon {
                        width: 22
                        height: 22
                        name: root.icon
                        color: root.iconColor
                    }
                }

                Column {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 1

                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: root.title
                        textStyle: AppTypography.menuRow(App.c, root.selected).withColor(root.titleColor)
                    }

                    AppText {
                        objectName: "subtitle"
                        visible: root.subtitle !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: root.subtitle
                        textStyle: AppTypography.rowSubtitle(App.c)
                    }
                }

                AppText {
                    objectName: "value"
                    visible: root.value !== ""
                    Layout.leftMargin: 8
                    text: root.value
                    textStyle: AppTypography.rowSubtitle(App.c)
                }

                Loader {
                    objectName: "trailing"
                    active: root.trailing !== null
                    visible: active
                    Layout.leftMargin: 8
                    sourceComponent: root.trailing
                }

                AppIcon {
                    objectName: "chevron"
                    visible: root.tappable && root.trailing === null
                    Layout.leftMargin: 4
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    name: "chevron_right"
                    color: App.c.textTertiary
                }
            }
        }

        onClicked: {
            if (root.tappable)
                root.tapped();
        }
    }
}
