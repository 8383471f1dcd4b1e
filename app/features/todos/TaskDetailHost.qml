import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// Carries out the navigator's requests for a task's detail in its window: on a window at least
// 1000 wide a panel at the right edge (TaskDetailPanel), below that a page pushed on `pages`.
// `snacks` is the window's snack bar: the page's, and the one a side panel's deletion
// reports on once the panel has closed. The navigator hears when a detail closes.
//   TaskDetailHost { pages: stack; snacks: App.snacks }
Item {
    id: host

    // Whether this host carries out the requests now (a shell's host stands aside while the
    // window's pages cover it).
    property bool active: true
    property StackView pages: null
    property SnackHost snacks: null
    // The panel open now, if any.
    property var panel: null

    function open(task, adopt) {
        if (adopt)
            taskEdits.adopt(task)
        const board = taskEdits.viewBoardOf(task)
        if (TaskText.isWide(Window.width)) {
            const id = task.id
            panel = panelComponent.createObject(host, { taskId: id, viewBoard: board })
            panel.closed.connect(() => App.navigator.reportTaskDetailClosed(id))
            panel.open()
        } else if (pages) {
            pages.push(pageComponent, { taskId: task.id, viewBoard: board })
        }
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    Connections {
        target: App.navigator
        enabled: host.active
        function onTaskDetailOpened(task, adopt) { host.open(task, adopt) }
    }

    Component {
        id: panelComponent

        TaskDetailPanel {
            windowSnacks: host.snacks
        }
    }

    Component {
        id: pageComponent

        TaskDetailScreen {
            id: page

            inPanel: false
            snacks: host.snacks
            StackView.onRemoved: App.navigator.reportTaskDetailClosed(page.taskId)
            // Closes this page and whatever stands on it, never a page below it.
            onCloseRequested: {
                const stack = page.StackView.view
                if (!stack)
                    return
                const index = page.StackView.index
                if (index > 0)
                    stack.pop(stack.get(index - 1))
                else
                    stack.clear()
            }
        }
    }
}
