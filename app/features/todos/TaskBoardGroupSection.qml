import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One group of the board table: a header line (chevron, name and task count, which collapse
// and expand the group for every board; the group menu at its end when `section.managed`),
// then, unless collapsed, a box with the column header (wide), one row per task and the add
// field, and the bar of the group's status shares.
Column {
    id: root

    property var section: ({ id: 0, name: "", fallback: true, managed: false, group: undefined })
    property var tasks: []
    property var board
    property TaskBoardModel boardModel
    property bool wide: true
    property TaskPickers pickers
    property SnackHost snacks: null
    readonly property color tone: section.fallback ? App.c.accent : TaskText.groupColor(App.c, section.group)
    readonly property bool collapsed: boardModel ? boardModel.collapsed.indexOf(section.id) >= 0 : false
    readonly property real rowHeight: boardModel ? boardModel.rowHeight : 44

    objectName: "groupSection"
    spacing: 0

    RowLayout {
        width: parent.width
        height: 40
        spacing: 6

        Item {
            objectName: "groupToggle"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.role: Accessible.Button
            Accessible.name: root.section.name

            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 6

                AppIcon {
                    objectName: "groupChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    name: root.collapsed ? "chevron_right" : "expand_more"
                    color: root.tone
                }
                AppText {
                    objectName: "groupName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - 28 - countText.implicitWidth - 12)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: root.section.name
                    textStyle: AppTypography.body(App.c).withSize(16.5).withWeight(700).withColor(root.tone)
                }
                AppText {
                    id: countText

                    objectName: "groupCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: App.l.counted("tasksGroupCount", root.tasks.length)
                    textStyle: AppTypography.meta(App.c)
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.boardModel.toggleCollapsed(root.section.id)
            }
        }

        TaskGroupMenu {
            visible: root.section.managed
            board: root.board
            group: root.section.group
            pickers: root.pickers
            snacks: root.snacks
        }
    }

    Item {
        visible: !root.collapsed
        width: 1
        height: 8
    }

    Rectangle {
        objectName: "groupBox"
        visible: !root.collapsed
        width: parent.width
        height: boxColumn.height
        radius: 8
        color: App.c.surface
        border.width: 0.5
        border.color: App.c.divider
        clip: true

        Column {
            id: boxColumn

            width: parent.width

            // _HeaderRow
            Item {
                objectName: "headerRow"
                visible: root.wide
                width: parent.width
                height: visible ? 34 : 0

                Rectangle {
                    width: 4
                    height: parent.height
                    color: root.tone
                }
                Row {
                    x: 4
                    height: parent.height

                    HeaderCell {
                        width: parent.parent.width - 4 - 506
                        text: App.l.text("taskColumnTask")
                        leftAligned: true
                    }
                    TaskVLine {}
                    HeaderCell { width: 120; text: App.l.text("taskColumnOwner") }
                    TaskVLine {}
                    HeaderCell { width: 148; text: App.l.text("taskStatusTitle") }
                    TaskVLine {}
                    HeaderCell { width: 112; text: App.l.text("taskDueTitle") }
                    TaskVLine {}
                    HeaderCell { width: 124; text: App.l.text("taskPriorityTitle") }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 0.5
                    color: App.c.divider
                }
            }

            Repeater {
                model: root.wide ? root.tasks : []

                TaskBoardRow {
                    required property var modelData

                    width: boxColumn.width
                    height: root.rowHeight
                    task: modelData
                    board: root.board
                    tone: root.tone
                    pickers: root.pickers
                    snacks: root.snacks
                }
            }

            Repeater {
                model: root.wide ? [] : root.tasks

                TaskBoardCompactRow {
                    required property var modelData

                    width: boxColumn.width
                    task: modelData
                    tone: root.tone
                    pickers: root.pickers
                    snacks: root.snacks
                }
            }

            TaskAddField {
                objectName: "groupAddField"
                width: parent.width
                board: root.board
                groupId: root.section.fallback ? undefined : root.section.id
                status: "todo"
                accent: root.tone
                rowHeight: root.rowHeight
                snacks: root.snacks
            }
        }
    }

    Item {
        visible: !root.collapsed
        width: 1
        height: 8
    }

    Item {
        visible: !root.collapsed
        width: parent.width
        height: root.wide ? 6 : 5

        StatusDistributionBar {
            objectName: "groupShares"
            // Under the Status column: the Priority (124) and Due date (112) columns and their
            // lines stand to its right.
            x: root.wide ? parent.width - 238 - 148 : 0
            width: root.wide ? 148 : parent.width
            height: parent.height
            tasks: root.tasks
        }
    }

    Item {
        width: 1
        height: 24
    }

    component HeaderCell: Item {
        property alias text: caption.text
        property bool leftAligned: false

        height: parent.height

        AppText {
            id: caption

            anchors.verticalCenter: parent.verticalCenter
            x: parent.leftAligned ? 12 : 4
            width: parent.width - x - 4
            horizontalAlignment: parent.leftAligned ? Text.AlignLeft : Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(500).withColor(App.c.textSecondary)
        }
    }
}
