import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One task list full-size, pushed by the tasks screen: a header with the back button, the
// title (a board's current name) and, for a board the user manages, the board menu, whose
// deletion closes this page; for a board the mode chips above the board; a floating "New task"
// everywhere but on My work.
//   pages.push(Qt.resolvedUrl("TaskListScreen.qml"), { view: { kind: "board", boardId: 3 }, title: "Launch", snacks: App.snacks })
Rectangle {
    id: root

    // {kind: "mine" | "personal" | "board", boardId}
    property var view: ({ kind: "personal" })
    property string title
    property SnackHost snacks: null
    readonly property bool isBoard: view.kind === "board"
    readonly property var board: isBoard ? boardOf(ws.boards, view.boardId) : undefined
    // The board as the state holds it now (read again whenever the board list changes).
    readonly property var boardValue: isBoard && ws.boards.length >= 0 ? ws.boardValue(view.boardId) : undefined

    function boardOf(boards, id) {
        return boards.find((b) => b.id === id)
    }

    // Closes this page and whatever stands on it.
    function close() {
        const stack = root.StackView.view
        if (!stack)
            return
        const index = root.StackView.index
        if (index > 0)
            stack.pop(stack.get(index - 1))
        else
            stack.clear()
    }

    objectName: "taskListScreen"
    color: App.c.background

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

    RowLayout {
        id: header

        width: parent.width
        height: 56
        spacing: 4

        ToolButton {
            objectName: "backButton"
            Layout.leftMargin: 4
            Accessible.name: App.l.text("taskClose")
            contentItem: AppIcon { width: 22; height: 22; name: "arrow_back"; color: App.c.text }
            onClicked: root.close()
        }
        AppText {
            objectName: "listTitle"
            Layout.fillWidth: true
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.board !== undefined ? root.board.name : root.title
            textStyle: AppTypography.navTitle(App.c)
        }
        TaskBoardMenuButton {
            visible: root.boardValue !== undefined && ws.manages(root.boardValue)
            Layout.rightMargin: 4
            board: root.boardValue
            snacks: root.snacks
            onDeleted: root.close()
        }
    }

    AppDivider {
        id: line

        y: header.height
        width: parent.width
    }

    TaskBoardModeSwitch {
        id: modes

        visible: root.isBoard
        compact: true
        x: 12
        y: line.y + 8
        width: parent.width - 24
    }

    TaskViewBody {
        y: root.isBoard ? modes.y + modes.height + 8 : line.y + 0.5
        width: parent.width
        height: parent.height - y
        view: root.view
        snacks: root.snacks
    }

    ComposeFab {
        objectName: "listFab"
        visible: root.view.kind !== "mine"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        icon: "add"
        tooltip: App.l.text("taskNewTask")
        onClicked: pickers.openEditor(undefined, root.isBoard ? root.view.boardId : undefined, root.snacks)
    }
}
