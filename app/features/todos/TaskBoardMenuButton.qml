import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The menu of a board the user manages: rename it, add a group, delete it. The placing screen
// shows it only for such a board and says with `deleted` what follows a deletion; that signal
// comes only after the server has deleted the board. Refusals are told on `snacks`.
//   TaskBoardMenuButton { board: b; snacks: snack; onDeleted: chosen = null }
ToolButton {
    id: root

    property var board
    property SnackHost snacks: null
    readonly property alias pickers: pickers

    signal deleted()

    function rename() {
        const board = root.board
        const snacks = root.snacks
        pickers.askName(root, App.l.text("taskBoardNameHint"), App.l.text("taskRename"), [], board.name, () => {},
                        (answer, saved) => taskEdits.renameBoard(board, answer.name, snacks, saved))
    }

    function remove() {
        const board = root.board
        const snacks = root.snacks
        pickers.confirm(root, App.l.text("taskDeleteBoardText"),
                        App.l.withValue("taskDeleteBoardQuestion", board.name), (yes) => {
            if (yes)
                taskEdits.deleteBoard(board, snacks, (ok) => { if (ok) root.deleted() })
        })
    }

    objectName: "boardMenuButton"
    PlainToolTip {
        objectName: "boardMenuTip"
        shown: parent.hovered
        text: board ? board.name : ""
    }
    Accessible.name: board ? board.name : ""
    contentItem: AppIcon {
        width: 22
        height: 22
        name: "more_vert"
        color: App.c.text
    }
    onClicked: menu.open()

    TaskEdits {
        id: taskEdits
        app: App
    }

    TaskPickers {
        id: pickers
        edits: taskEdits
    }

    Menu {
        id: menu

        objectName: "boardMenu"
        y: root.height
        Material.theme: App.appTheme.materialTheme
        Material.background: App.c.surfaceRaised

        TaskMenuRow {
            objectName: "boardMenuRename"
            glyph: "edit"
            label: App.l.text("taskRename")
            onTriggered: root.rename()
        }
        TaskMenuRow {
            objectName: "boardMenuGroup"
            glyph: "add"
            label: App.l.text("taskNewGroup")
            onTriggered: pickers.newGroup(root, root.board, root.snacks)
        }
        TaskMenuRow {
            objectName: "boardMenuDelete"
            glyph: "delete"
            label: App.l.text("taskDeleteBoard")
            danger: true
            onTriggered: root.remove()
        }
    }
}
