import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The tasks area of wide windows: a column of the user's lists (My work, Personal, the boards,
// "New board" for managers) beside the chosen list under a header with its title, the board
// mode switch, Refresh, the board menu and "New task". The choice lives in the session
// (taskWorkspaceViewProvider); without one the workspace shows My work, or Personal for a user
// without boards. Refusals are told on `snacks`.
//   TasksWorkspace { anchors.fill: parent; snacks: windowSnack }
Rectangle {
    id: root

    property SnackHost snacks: null
    readonly property alias workspace: ws
    readonly property alias taskPickers: pickers

    objectName: "tasksWorkspace"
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

    function viewIs(kind, boardId) {
        return ws.view.kind === kind && (kind !== "board" || ws.view.boardId === boardId)
    }

    // --- _Nav ---------------------------------------------------------------------------------
    Flickable {
        id: nav

        objectName: "tasksNav"
        width: 248
        height: parent.height
        contentWidth: width
        contentHeight: navColumn.height + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: navColumn

            y: 8
            width: nav.width

            SettingsRow {
                objectName: "navMyWork"
                visible: ws.hasBoards
                icon: "assignment_ind"
                title: App.l.text("taskMyWork")
                value: ws.myWorkCount > 0 ? String(ws.myWorkCount) : ""
                tappable: true
                selected: root.viewIs("mine")
                onTapped: ws.choose({ kind: "mine" })
            }
            SettingsRow {
                objectName: "navPersonal"
                icon: "check_circle"
                title: App.l.text("taskPersonal")
                value: ws.personalOpen > 0 ? String(ws.personalOpen) : ""
                tappable: true
                selected: root.viewIs("personal")
                onTapped: ws.choose({ kind: "personal" })
            }
            SectionHeader {
                objectName: "navBoardsHeader"
                visible: ws.hasBoards
                topGap: 16
                title: App.l.text("taskBoards")
            }
            Repeater {
                model: ws.boards

                SettingsRow {
                    required property var modelData

                    objectName: "navBoard"
                    icon: "view_kanban"
                    title: modelData.name
                    value: modelData.count > 0 ? String(modelData.count) : ""
                    tappable: true
                    selected: root.viewIs("board", modelData.id)
                    onTapped: ws.choose({ kind: "board", boardId: modelData.id })
                }
            }
            SettingsRow {
                objectName: "navNewBoard"
                visible: ws.canManage
                icon: "add"
                title: App.l.text("taskNewBoard")
                tappable: true
                onTapped: pickers.newBoard(null, ws.managed, root.snacks,
                                           (board) => ws.choose({ kind: "board", boardId: board.id }))
            }
            Item {
                visible: banner.visible
                width: 1
                height: 16
            }
            ErrorBanner {
                id: banner

                objectName: "navError"
                visible: ws.error !== undefined && !ws.hasBoards
                x: 16
                width: parent.width - 32
                tone: "danger"
                message: ws.error !== undefined ? ws.error.message : ""
            }
        }
    }

    Rectangle {
        x: nav.width
        width: 0.5
        height: parent.height
        color: App.c.divider
    }

    Item {
        id: main

        x: nav.width + 0.5
        width: parent.width - x
        height: parent.height

        Item {
            objectName: "workspaceSkeleton"
            visible: ws.view.kind === "none"
            anchors.fill: parent
            RowsSkeleton { y: 16; width: parent.width; count: 6 }
        }

        // --- _Header --------------------------------------------------------------------------
        RowLayout {
            id: header

            visible: ws.view.kind !== "none"
            x: 24
            y: 12
            width: parent.width - 24 - 16
            height: 40
            spacing: 0

            AppText {
                objectName: "workspaceTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: ws.title
                textStyle: AppTypography.sectionTitle(App.c)
            }
            TaskBoardModeSwitch {
                visible: ws.board !== undefined
                Layout.rightMargin: 8
            }
            ToolButton {
                objectName: "refreshButton"
                PlainToolTip {
                    shown: parent.hovered
                    text: App.l.text("taskRefresh")
                }
                Accessible.name: App.l.text("taskRefresh")
                contentItem: AppIcon { width: 22; height: 22; name: "refresh"; color: App.c.text }
                onClicked: ws.refresh()
            }
            TaskBoardMenuButton {
                visible: ws.managesBoard
                board: ws.board
                snacks: root.snacks
                onDeleted: ws.choose(undefined)
            }
            Button {
                objectName: "newTaskButton"
                visible: ws.view.kind !== "mine"
                Layout.leftMargin: 8
                highlighted: true
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/add.svg"
                icon.width: 18
                icon.height: 18
                text: App.l.text("taskNewTask")
                onClicked: pickers.openEditor(undefined, ws.view.kind === "board" ? ws.view.boardId : undefined,
                                              root.snacks)
            }
        }

        AppDivider {
            visible: header.visible
            y: header.y + header.height + 12
            width: parent.width
        }

        TaskViewBody {
            visible: ws.view.kind !== "none"
            y: header.y + header.height + 12.5
            width: parent.width
            height: parent.height - y
            view: ws.view
            snacks: root.snacks
        }
    }
}
