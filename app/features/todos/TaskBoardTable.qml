import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The board as a table of groups, one under the other, each with its rows and add field; on
// an area 720 wide or more the rows have fixed columns, below that they are compact. A board
// the user manages ends with "New group" (not on a board without groups of its own). Pulling
// the list down past its top loads the board again.
Item {
    id: root

    required property TaskBoardModel boardModel
    required property TaskPickers pickers
    property SnackHost snacks: null
    readonly property bool wide: width >= 720
    readonly property real inset: wide ? 24 : 12

    objectName: "boardTable"

    TaskPullRefresh {
        id: pull

        flickable: list
        onRefresh: (finish) => root.boardModel.reload(finish)
    }

    Flickable {
        id: list

        objectName: "tableList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 16 + 96
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Scrollable also when the groups are shorter than the area.
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: root.inset
            y: 16
            width: list.width - 2 * root.inset

            Repeater {
                model: root.boardModel ? root.boardModel.groups : []

                TaskBoardGroupSection {
                    required property var modelData

                    width: content.width
                    section: modelData
                    tasks: root.boardModel.groupTasks[String(modelData.id)] || []
                    board: root.boardModel.board
                    boardModel: root.boardModel
                    wide: root.wide
                    pickers: root.pickers
                    snacks: root.snacks
                }
            }

            Button {
                id: newGroup

                objectName: "newGroupButton"
                visible: root.boardModel !== null && root.boardModel.manages
                         && root.boardModel.board !== undefined && root.boardModel.board.groups.length > 0
                flat: true
                Material.foreground: App.c.accent
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/add.svg"
                icon.color: App.c.accent
                text: App.l.text("taskNewGroup")
                onClicked: root.pickers.newGroup(newGroup, root.boardModel.board, root.snacks)
            }
        }
    }
}
