import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// One choice among a few options: a menu under the clicked control on wide windows, a bottom
// sheet with the title on narrow ones. The current option carries a tick. A row's tap gives
// {value: option}; a dismissal gives undefined (see TaskPopup).
TaskPopup {
    id: root

    property string title
    property var options: []
    property var current
    property var captionOf: (option) => String(option)
    // A small visual before each caption: {color} for a dot, {flag} for a priority flag, or
    // {dash} for the "—" of no priority.
    property var leadingOf: (option) => ({})

    function empty(value) { return value === undefined || value === null || value === "" }
    function same(a, b) { return empty(a) ? empty(b) : a === b }

    minWidth: 200

    contentItem: Column {
        spacing: 0

        AppText {
            objectName: "choiceTitle"
            visible: root.shape !== "menu"
            leftPadding: 8
            bottomPadding: 8
            text: root.title
            textStyle: AppTypography.navTitle(App.c)
        }

        Repeater {
            model: root.options

            AbstractButton {
                id: row

                required property var modelData
                required property int index
                readonly property bool ticked: root.same(modelData, root.current)
                readonly property var leading: root.leadingOf(modelData)

                objectName: "choiceRow"
                width: Math.max(root.availableWidth, implicitWidth)
                implicitWidth: 18 + 12 + caption.implicitWidth + 12 + 18 + leftPadding + rightPadding
                height: root.shape === "menu" ? 40 : 48
                leftPadding: 12
                rightPadding: 12
                hoverEnabled: true
                Accessible.role: Accessible.MenuItem
                Accessible.name: caption.text
                Accessible.checked: ticked

                background: Rectangle {
                    color: row.hovered ? App.c.hover : "transparent"
                    radius: root.shape === "menu" ? 0 : 8
                    Ripple {
                        clip: true
                        anchors.fill: parent
                        pressed: row.pressed
                        anchor: row
                        active: row.down
                        color: App.c.pressed
                    }
                }

                contentItem: Item {
                    Item {
                        id: leadingBox

                        x: 0
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter

                        TaskDot {
                            visible: row.leading.color !== undefined
                            anchors.centerIn: parent
                            size: 12
                            color: row.leading.color !== undefined ? row.leading.color : "transparent"
                        }
                        AppIcon {
                            visible: row.leading.flag !== undefined
                            anchors.fill: parent
                            name: "outlined_flag"
                            color: row.leading.flag !== undefined ? row.leading.flag : "transparent"
                        }
                        AppText {
                            visible: row.leading.dash === true
                            anchors.centerIn: parent
                            text: "—"
                            textStyle: AppTypography.meta(App.c)
                        }
                    }

                    AppText {
                        id: caption

                        objectName: "choiceCaption"
                        x: leadingBox.width + 12
                        width: Math.max(0, parent.width - x - 30)
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: root.captionOf(row.modelData)
                        textStyle: AppTypography.rowTitle(App.c).withSize(14.5)
                    }

                    AppIcon {
                        objectName: "choiceTick"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        opacity: row.ticked ? 1 : 0
                        name: "check"
                        color: App.c.accent
                    }
                }

                onClicked: root.finish(modelData)
            }
        }

        Item {
            visible: root.shape === "sheet"
            width: 1
            height: 8
        }
    }
}
