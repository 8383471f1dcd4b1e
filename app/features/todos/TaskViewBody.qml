import QtQuick
import Vexlo

// The list of one task view: My work, the personal list or a board. Another view gets a
// fresh body, which loads its own list.
//   TaskViewBody { view: { kind: "board", boardId: 3 }; snacks: snack }
Item {
    id: root

    // {kind: "mine" | "personal" | "board", boardId}
    property var view: ({ kind: "none" })
    property SnackHost snacks: null
    readonly property string key: view.kind + ":" + (view.boardId !== undefined ? view.boardId : "")

    Repeater {
        // A new key makes a new body.
        model: [root.key]

        Loader {
            required property var modelData

            width: root.width
            height: root.height
            sourceComponent: root.view.kind === "mine" ? myWork
                           : root.view.kind === "personal" ? personal
                           : root.view.kind === "board" ? board : null
        }
    }

    Component {
        id: myWork
        MyWorkView { snacks: root.snacks }
    }
    Component {
        id: personal
        PersonalTaskList { snacks: root.snacks }
    }
    Component {
        id: board
        TaskBoardView { boardId: root.view.boardId; snacks: root.snacks }
    }
}
