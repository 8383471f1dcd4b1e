import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// Carries out the navigator's requests for a task's detail in its window: on a window at least
// 1000 wide a panel at the right edge (TaskDetailPanel), below that a page pushed on `pages`.
// `messenger` is the window's snack bar: the page's, and the one a side panel's deletion
// reports on once the panel has closed. A page opened over the shell (a pushed page of the
// window) is covered by the detail page too, which then goes on the window's stack. The
// navigator hears when a detail closes.
//   TaskDetailHost { pages: stack; messenger: windowSnack }
Item {
    id: host

    property StackView pages: null
    property var messenger: null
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
            stackForPage().push(pageComponent, { taskId: task.id, viewBoard: board })
        }
    }

    // The outermost stack around the host when it holds pages over the shell, else `pages`.
    function stackForPage() {
        let outer = null
        for (let item = host.parent; item; item = item.parent) {
            if (item.depth !== undefined && item.push !== undefined)
                outer = item
        }
        return outer && outer !== pages && outer.depth > 1 ? outer : pages
    }

    TaskEdits {
        id: taskEdits
        app: App
    }

    Connections {
        target: App.navigator
        function onTaskDetailOpened(task, adopt) { host.open(task, adopt) }
    }

    Component {
        id: panelComponent

        TaskDetailPanel {
            windowMessenger: host.messenger
        }
    }

    Component {
        id: pageComponent

        TaskDetailScreen {
            id: page

            inPanel: false
            messenger: host.messenger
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
