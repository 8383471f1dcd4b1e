import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// One row of the folder drawer (a row of FolderDrawerModel): a folder, "My folders", an inbox
// filter, "Add mailbox", Scheduled or a divider.
Item {
    id: root

    required property string kind
    required property string key
    required property string folderId
    required property string label
    required property string icon
    required property bool active
    required property bool bold
    required property int count
    required property bool offersEmpty
    required property bool selectable
    required property bool expanded
    required property bool failed
    required property int indent

    readonly property bool isDivider: kind === "divider"

    signal tapped()
    signal emptyTapped()

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: 260
    implicitHeight: isDivider ? 9 : 50

    AppDivider {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.isDivider
        indent: root.indent
    }

    AbstractButton {
        id: control

        objectName: "rowButton"
        visible: !root.isDivider
        x: 8 + root.indent
        width: parent.width - x - 8
        height: parent.height
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: root.label
        Accessible.checked: root.active

        background: Rectangle {
            radius: 10
            color: root.active ? App.c.accentSoft : "transparent"

            Ripple {
                anchors.fill: parent
                clip: true
                pressed: control.pressed
                anchor: control
                active: control.down || control.hovered
                color: App.c.pressed
            }
        }

        contentItem: Item {
            Item {
                id: iconBox

                x: 8
                width: 28
                height: parent.height

                AppIcon {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    readonly property bool filled: root.active || (root.kind === "myFolders" && root.expanded)
                    name: filled && root.icon !== "attach_file" && root.icon !== "star_border"
                          ? root.icon + "_filled"
                          : filled && root.icon === "star_border" ? "star" : root.icon
                    color: filled ? App.c.accent : App.c.textSecondary
                }
            }

            AppText {
                objectName: "rowLabel"
                x: iconBox.x + iconBox.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: trailing.x - x - 8
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.label
                textStyle: AppTypography.menuRow(App.c, root.bold).withColor(root.active ? App.c.accent : App.c.text)
            }

            Row {
                id: trailing

                x: parent.width - width - 4
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Rectangle {
                    objectName: "scheduled-failed-dot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    visible: root.failed
                    color: App.c.danger
                    Accessible.role: Accessible.StaticText
                    Accessible.name: App.l.text("folderScheduledFailed")
                }

                UnreadBadge {
                    objectName: "count"
                    anchors.verticalCenter: parent.verticalCenter
                    count: root.count
                    tone: "text"
                    emphasised: root.active
                }

                ToolButton {
                    objectName: "emptyButton"
                    font.capitalization: Font.MixedCase
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.offersEmpty
                    implicitWidth: 32
                    implicitHeight: 32
                    padding: 4
                    ToolTip.visible: hovered
                    ToolTip.text: App.l.text("folderEmptyTooltip")
                    Accessible.name: App.l.text("folderEmptyTooltip")
                    contentItem: AppIcon {
                        width: 20
                        height: 20
                        name: "delete_sweep"
                        color: App.c.textTertiary
                    }
                    onClicked: root.emptyTapped()
                }

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    visible: root.kind === "myFolders" || root.kind === "addAccount"
                    name: root.kind === "addAccount" ? "add" : root.expanded ? "expand_less" : "expand_more"
                    color: App.c.textTertiary
                }
            }
        }

        onClicked: root.tapped()
    }
}
