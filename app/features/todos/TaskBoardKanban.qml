import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The board as four status columns. When the columns' room (the width less the insets and
// the gaps) is 800 or more they share it side by side; otherwise they stand in a strip that
// scrolls sideways, each min(0.82 × width, 300) wide. Cards are dragged between columns only
// on a wide window. Pulling a column's cards down past their top loads the board again.
Item {
    id: root

    required property TaskBoardModel boardModel
    required property TaskPickers pickers
    property SnackHost snacks: null
    readonly property bool wideWindow: TaskText.isWide(Window.width)
    readonly property var layout: boardModel ? boardModel.kanbanLayout(width, wideWindow)
                                             : ({ inset: 12, room: 0, fits: false, columnWidth: 300 })
    readonly property var statuses: TaskText.statuses
    // While a card is dragged: its status and that of the column under the pointer.
    property string dragStatus: ""
    property string hoverStatus: ""

    // The status of the column at `at` (in this item's coordinates), "" between columns.
    function statusAt(at) {
        for (let i = 0; i < columns.count; ++i) {
            const column = columns.itemAt(i)
            const p = column.mapFromItem(root, at.x, at.y)
            if (p.x >= 0 && p.y >= 0 && p.x < column.width && p.y < column.height)
                return column.status
        }
        return ""
    }

    // A card let go over another column takes that column's status at once.
    function drop(task, at) {
        const target = statusAt(at)
        const from = TaskText.effectiveStatus(task)
        dragStatus = ""
        hoverStatus = ""
        if (target !== "" && target !== from)
            pickers.edits.setStatus(task, target, snacks)
    }

    objectName: "boardKanban"

    TaskPullRefresh {
        id: pull

        width: root.width
        height: root.height
    }

    Flickable {
        id: strip

        objectName: "kanbanStrip"
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        contentWidth: row.width + 2 * root.layout.inset
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: !root.layout.fits
        clip: true
        ScrollBar.horizontal: ScrollBar { policy: root.layout.fits ? ScrollBar.AlwaysOff : ScrollBar.AsNeeded }

        Row {
            id: row

            x: root.layout.inset
            height: strip.height
            spacing: 12

            Repeater {
                id: columns

                model: root.statuses

                TaskKanbanColumn {
                    required property var modelData

                    width: root.layout.columnWidth
                    height: row.height
                    status: modelData
                    tasks: root.boardModel ? root.boardModel.columnTasks[modelData] || [] : []
                    board: root.boardModel ? root.boardModel.board : undefined
                    firstGroupId: root.boardModel ? root.boardModel.firstGroupId : undefined
                    canDrag: root.wideWindow
                    dragLayer: root
                    dragStatus: root.dragStatus
                    hoverStatus: root.hoverStatus
                    onCardMoved: (task, at) => {
                        root.dragStatus = TaskText.effectiveStatus(task)
                        root.hoverStatus = root.statusAt(at)
                    }
                    onCardDropped: (task, at) => root.drop(task, at)
                    pickers: root.pickers
                    snacks: root.snacks
                    onPulled: pull.start()
                }
            }
        }
    }

    Connections {
        target: pull
        function onRefresh(finish) { root.boardModel.reload(finish) }
    }
}
