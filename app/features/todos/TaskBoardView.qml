import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// One task board: its list is loaded when the view is placed and when `boardId` changes, then
// shown as the grouped table or as kanban columns, whichever the board mode says. Until the
// list is there a skeleton shows; a failed first load shows the error with "Try again"; a
// board that is not (or no longer) in the board list shows the empty state. Refusals of the
// edits started here are told on `snacks`. The board menu and the mode switch belong to
// the screens that place this view.
//   TaskBoardView { boardId: 3; snacks: windowSnack }
Item {
    id: root

    property var boardId: 0
    property SnackHost snacks: null
    readonly property alias board: boardModel
    readonly property alias pickers: pickers

    TaskBoardModel {
        id: boardModel
        app: App
        boardId: root.boardId !== undefined && root.boardId !== null ? root.boardId : 0
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    TaskPickers {
        id: pickers
        edits: taskEdits
    }

    Loader {
        objectName: "boardBody"
        anchors.fill: parent
        sourceComponent: {
            switch (boardModel.phase) {
            case "table": return table;
            case "kanban": return kanban;
            case "error": return failure;
            case "empty": return empty;
            default: return skeleton;
            }
        }
    }

    Component {
        id: table
        TaskBoardTable {
            boardModel: root.board
            pickers: root.pickers
            snacks: root.snacks
        }
    }
    Component {
        id: kanban
        TaskBoardKanban {
            boardModel: root.board
            pickers: root.pickers
            snacks: root.snacks
        }
    }
    Component {
        id: skeleton
        Item {
            objectName: "boardSkeleton"
            RowsSkeleton {
                y: 16
                width: parent.width
                count: 6
            }
        }
    }
    Component {
        id: failure
        ErrorState {
            objectName: "boardError"
            error: boardModel.error
            onRetry: boardModel.reload()
        }
    }
    Component {
        id: empty
        EmptyState {
            objectName: "boardEmpty"
            icon: "view_kanban"
            title: App.l.text("taskBoardEmpty")
        }
    }
}
