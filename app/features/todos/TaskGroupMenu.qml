import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The menu of one group of a board the user manages: rename, colour, and delete (only while
// the board has more than one group). Each change asks first and is refused on `snacks`.
//   TaskGroupMenu { board: b; group: g; pickers: pickers; snacks: snack }
ToolButton {
    id: root

    property var board
    property var group
    property TaskPickers pickers
    property SnackHost snacks: null

    function rename() {
        const group = root.group
        const snacks = root.snacks
        pickers.askName(root, App.l.text("taskGroupNameHint"), App.l.text("taskRename"), [], group.name, () => {},
                        (answer, saved) => pickers.edits.updateGroup(group, answer.name, undefined, snacks, saved))
    }

    function recolor() {
        const group = root.group
        const snacks = root.snacks
        pickers.pickColor(root, group.color, (color) => {
            if (color !== undefined)
                pickers.edits.updateGroup(group, undefined, color, snacks)
        })
    }

    function remove() {
        const group = root.group
        const snacks = root.snacks
        pickers.confirm(root, App.l.text("taskDeleteGroupText"),
                        App.l.withValue("taskDeleteGroupQuestion", group.name), (yes) => {
            if (yes)
                pickers.edits.deleteGroup(group, snacks)
        })
    }

    objectName: "groupMenuButton"
    implicitWidth: 36
    implicitHeight: 36
    PlainToolTip {
        shown: parent.hovered
        text: App.l.text("taskGroupTitle")
    }
    Accessible.name: App.l.text("taskGroupTitle")
    contentItem: AppIcon {
        width: 20
        height: 20
        name: "more_vert"
        color: App.c.textTertiary
    }
    onClicked: menu.open()

    Menu {
        id: menu

        objectName: "groupMenu"
        y: root.height
        Material.theme: App.appTheme.materialTheme
        Material.background: App.c.surfaceRaised

        TaskMenuRow {
            objectName: "groupMenuRename"
            glyph: "edit"
            label: App.l.text("taskRename")
            onTriggered: root.rename()
        }
        TaskMenuRow {
            objectName: "groupMenuColor"
            glyph: "palette"
            label: App.l.text("taskColorTitle")
            onTriggered: root.recolor()
        }
        TaskMenuRow {
            objectName: "groupMenuDelete"
            glyph: "delete"
            label: App.l.text("taskDeleteGroup")
            danger: true
            visible: root.board !== undefined && root.board.groups.length > 1
            height: visible ? implicitHeight : 0
            onTriggered: root.remove()
        }
    }
}
