import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// One status column of the kanban board: a bar and a header in the status colour with the
// count, the cards, and an add field that creates tasks with this status in the board's first
// group. With `canDrag` the cards can be dragged (the board decides, by where a card is let go,
// which column takes it); the column lights up while a card of another status is over it. A
// click on a card opens the task on a wide window, else the status sheet.
Rectangle {
    id: root

    property string status: "todo"
    property var tasks: []
    property var board
    property var firstGroupId
    property bool canDrag: false
    // Where the dragged copy of a card is drawn: an item above every column.
    property Item dragLayer: null
    property TaskPickers pickers
    property SnackHost snacks: null
    readonly property color tone: TaskText.statusColor(App.c, status)
    // The status of the column under a dragged card and of that card, as the board tells.
    property string hoverStatus: ""
    property string dragStatus: ""
    // A card of another column is dragged over this one: it would take it.
    readonly property bool hovered: canDrag && hoverStatus === status && dragStatus !== "" && dragStatus !== status
    // A card of this column is held for dragging.
    property bool holding: false

    // The card list was pulled down past its top.
    signal pulled()
    // A card is dragged over, or let go at, `at` (in `dragLayer` coordinates).
    signal cardMoved(var task, point at)
    signal cardDropped(var task, point at)

    function groupOf(task) {
        if (!board || task.groupId === undefined || task.groupId === null)
            return undefined
        return board.groups.find((g) => g.id === task.groupId)
    }

    function openSheet(task) {
        const snacks = root.snacks
        const current = TaskText.effectiveStatus(task)
        pickers.show(sheetComponent, { task: task }, (result) => {
            if (result === undefined)
                return
            if (result.value === "open")
                App.navigator.taskDetail(task)
            else if (result.value !== current)
                pickers.edits.setStatus(task, result.value, snacks)
        })
    }

    objectName: "kanbanColumn"
    radius: 12
    clip: true
    color: hovered ? Qt.rgba(tone.r, tone.g, tone.b, 0.1) : App.c.fill
    border.width: hovered ? 1.2 : 0.5
    border.color: hovered ? tone : App.c.divider

    Rectangle {
        objectName: "columnBar"
        width: parent.width
        height: 3
        color: root.tone
    }

    Row {
        id: header

        x: 12
        y: 15
        width: parent.width - 24
        height: 22
        spacing: 8

        TaskDot {
            anchors.verticalCenter: parent.verticalCenter
            size: 10
            color: root.tone
        }
        AppText {
            objectName: "columnTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 18 - countText.implicitWidth - 8
            elide: Text.ElideRight
            maximumLineCount: 1
            text: TaskText.statusLabel(App.l, root.status)
            textStyle: AppTypography.body(App.c).withSize(14.5).withWeight(700)
        }
        AppText {
            id: countText

            objectName: "columnCount"
            anchors.verticalCenter: parent.verticalCenter
            text: String(root.tasks.length)
            textStyle: AppTypography.meta(App.c)
        }
    }

    Flickable {
        id: cards

        objectName: "columnCards"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: cardColumn.height + 8
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
        interactive: !root.holding
        onDragEnded: {
            if (contentY - originY < -72)
                root.pulled()
        }

        Column {
            id: cardColumn

            x: 8
            width: cards.width - 16
            spacing: 8

            Repeater {
                model: root.tasks

                Item {
                    id: slot

                    required property var modelData

                    objectName: "kanbanSlot"
                    width: cardColumn.width
                    height: card.height
                    opacity: grab.drag.active ? 0.35 : 1

                    TaskKanbanCard {
                        id: card

                        width: parent.width
                        task: slot.modelData
                        group: root.groupOf(slot.modelData)
                    }

                    MouseArea {
                        id: grab

                        objectName: "cardGrab"
                        anchors.fill: parent
                        cursorShape: root.canDrag ? Qt.OpenHandCursor : Qt.PointingHandCursor
                        drag.target: root.canDrag ? ghost : null
                        drag.threshold: 6
                        onPressed: (mouse) => {
                            // The card list must not scroll away with a card being dragged.
                            root.holding = root.canDrag
                            const at = slot.mapToItem(ghost.parent, 0, 0)
                            ghost.x = at.x
                            ghost.y = at.y
                        }
                        onPositionChanged: (mouse) => {
                            if (drag.active)
                                root.cardMoved(slot.modelData, grab.mapToItem(root.dragLayer, mouse.x, mouse.y))
                        }
                        onReleased: (mouse) => {
                            root.holding = false
                            if (drag.active)
                                root.cardDropped(slot.modelData, grab.mapToItem(root.dragLayer, mouse.x, mouse.y))
                        }
                        onCanceled: root.holding = false
                        onClicked: {
                            if (TaskText.isWide(Window.width))
                                App.navigator.taskDetail(slot.modelData)
                            else
                                root.openSheet(slot.modelData)
                        }
                    }

                    // The copy that follows the pointer while the card is dragged.
                    TaskKanbanCard {
                        id: ghost

                        objectName: "cardGhost"
                        parent: root.dragLayer
                        z: 100
                        visible: grab.drag.active
                        dragging: true
                        width: root.width - 16
                        task: slot.modelData
                        group: root.groupOf(slot.modelData)
                    }
                }
            }

            TaskAddField {
                objectName: "columnAddField"
                width: parent.width
                boxed: true
                rowHeight: 44
                board: root.board
                groupId: root.firstGroupId
                status: root.status
                snacks: root.snacks
            }
        }
    }

    Component {
        id: sheetComponent
        TaskCardSheet {}
    }
}
