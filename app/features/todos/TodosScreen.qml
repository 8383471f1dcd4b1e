import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The tasks area of narrow windows: the user's lists (My work, Personal, the boards, and "New
// board" for managers) with their open counts; a list opens full-size on `pages`. The
// floating button adds a personal task, or first asks "New task" or "New board" of a user who
// manages boards. Pulling the list down loads the boards again. Refusals are told on
// `snacks`.
//   TodosScreen { pages: stack; snacks: windowSnack }
Item {
    id: root

    property StackView pages: null
    property SnackHost snacks: null
    readonly property alias workspace: ws
    readonly property alias taskPickers: pickers

    // Pushes the list screen of `view` ({kind, boardId}) titled `title`. The page is made from
    // its own file, not from a component of this screen: it outlives this screen, which goes
    // when the window is widened.
    function openView(view, title) {
        if (pages)
            pages.push(Qt.resolvedUrl("TaskListScreen.qml"), { view: view, title: title, snacks: root.snacks })
    }

    // Asks for a board's name (and its domain when the user manages two or more), creates it
    // and then `onCreated(board)`, or without one opens the new board's list.
    function newBoard(onCreated) {
        pickers.newBoard(null, ws.managed, root.snacks, (board) => {
            if (onCreated)
                onCreated(board)
            else
                root.openView({ kind: "board", boardId: board.id }, board.name)
        })
    }

    function quickAdd() {
        if (!ws.canManage) {
            pickers.openEditor(undefined, undefined, root.snacks)
            return
        }
        pickers.show(quickAddComponent, {}, (result) => {
            if (result === undefined)
                return
            if (result.value === "task")
                pickers.openEditor(undefined, undefined, root.snacks)
            else if (result.value === "board")
                root.newBoard(null)
        })
    }

    objectName: "todosScreen"

    TasksWorkspaceModel {
        id: ws
        app: App
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    TaskPickers {
        id: pickers
        edits: taskEdits
    }

    Item {
        objectName: "todosSkeleton"
        visible: ws.loading && !ws.hasBoards && ws.error === undefined
        anchors.fill: parent
        RowsSkeleton { y: 16; width: parent.width; count: 4 }
    }

    ErrorState {
        objectName: "todosError"
        visible: ws.error !== undefined && !ws.hasBoards
        anchors.fill: parent
        error: ws.error
        onRetry: ws.reloadBoards()
    }

    TaskPullRefresh {
        flickable: list
        onRefresh: (finish) => ws.reloadBoards(finish)
    }

    Flickable {
        id: list

        objectName: "todosList"
        visible: !(ws.loading && !ws.hasBoards && ws.error === undefined) && !(ws.error !== undefined && !ws.hasBoards)
        anchors.fill: parent
        contentWidth: width
        contentHeight: rows.height + 96
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick

        Column {
            id: rows

            y: 8
            width: list.width

            SettingsRow {
                objectName: "rowMyWork"
                visible: ws.hasBoards
                icon: "assignment_ind"
                title: App.l.text("taskMyWork")
                value: ws.myWorkCount > 0 ? String(ws.myWorkCount) : ""
                tappable: true
                onTapped: root.openView({ kind: "mine" }, App.l.text("taskMyWork"))
            }
            SettingsRow {
                objectName: "rowPersonal"
                icon: "check_circle"
                title: App.l.text("taskPersonal")
                value: ws.personalOpen > 0 ? String(ws.personalOpen) : ""
                tappable: true
                onTapped: root.openView({ kind: "personal" }, App.l.text("taskPersonal"))
            }
            SectionHeader {
                objectName: "rowBoardsHeader"
                visible: ws.hasBoards
                topGap: 24
                title: App.l.text("taskBoards")
            }
            Repeater {
                model: ws.boards

                SettingsRow {
                    required property var modelData

                    objectName: "rowBoard"
                    icon: "view_kanban"
                    title: modelData.name
                    value: modelData.count > 0 ? String(modelData.count) : ""
                    tappable: true
                    onTapped: root.openView({ kind: "board", boardId: modelData.id }, modelData.name)
                }
            }
            SettingsRow {
                objectName: "rowNewBoard"
                visible: ws.canManage
                icon: "add"
                title: App.l.text("taskNewBoard")
                tappable: true
                onTapped: root.newBoard(null)
            }
        }
    }

    ComposeFab {
        objectName: "todosFab"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        icon: "add"
        tooltip: App.l.text("taskNewTask")
        onClicked: root.quickAdd()
    }

    Component {
        id: quickAddComponent
        TaskQuickAddSheet {}
    }
}
