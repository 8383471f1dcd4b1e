import QtQuick
import Vexlo

// The switch between the table and the kanban form of boards: a chip row when `compact`, else
// a segmented switch 220 wide. Choosing shows the new form at once and stores it.
//   TaskBoardModeSwitch { compact: true }
Item {
    id: root

    property bool compact: false
    readonly property var options: ["table", "kanban"]
    readonly property var labelOf: (mode) => App.l.text(mode === "kanban" ? "taskModeKanban" : "taskModeTable")

    objectName: "boardModeSwitch"
    implicitWidth: compact ? chips.implicitWidth : 220
    implicitHeight: compact ? chips.implicitHeight : segments.implicitHeight

    TaskEdits {
        id: edits
        app: App
    }

    readonly property var mode: edits.app ? edits.boardMode() : null

    FilterControl {
        id: chips

        objectName: "modeChips"
        visible: root.compact
        anchors.fill: parent
        options: root.options
        value: root.mode ? root.mode.mode : "table"
        labelOf: root.labelOf
        onChanged: (option) => root.mode.set(option)
    }

    SegmentSwitch {
        id: segments

        objectName: "modeSegments"
        visible: !root.compact
        anchors.fill: parent
        options: root.options
        value: root.mode ? root.mode.mode : "table"
        labelOf: root.labelOf
        onChanged: (option) => root.mode.set(option)
    }
}
