import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The inline field that adds a task to a group or a kanban column: Enter creates a task with
// the trimmed title on `board`, in `groupId` (undefined for none) with `status`. While the
// server works the field is disabled; success empties it, a refusal keeps the text and shows
// the server's message on `snacks`; either way the focus comes back for the next title.
// Boxed it is a bordered box (kanban); otherwise a row of `rowHeight` with a faint strip of
// `accent` at its left edge (table).
//   TaskAddField { board: b; groupId: 11; status: "todo"; accent: color; rowHeight: 44; snacks: snack }
Item {
    id: root

    property var board
    property var groupId
    property string status: "todo"
    property var accent
    property real rowHeight: 44
    property bool boxed: false
    property SnackHost snacks: null
    property bool busy: false
    readonly property alias text: field.text

    function submit() {
        const title = field.text.trim()
        if (title === "" || busy)
            return
        const snacks = root.snacks
        busy = true
        edits.add(title, board ? board.id : undefined, groupId, status, snacks, (ok) => {
            if (ok)
                field.clear()
            busy = false
            field.forceActiveFocus()
        })
    }

    implicitHeight: boxed ? field.implicitHeight + 20 : rowHeight
    implicitWidth: 200

    TaskEdits {
        id: edits
        app: App
    }

    Rectangle {
        objectName: "addBox"
        visible: root.boxed
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 0.5
        border.color: App.c.divider
    }

    Rectangle {
        objectName: "addAccent"
        visible: !root.boxed && root.accent !== undefined && root.accent !== null
        width: 4
        height: parent.height
        color: visible ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.35) : "transparent"
    }

    TextField {
        id: field

        objectName: "addField"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.boxed ? 12 : 16
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        enabled: !root.busy
        placeholderText: App.l.text("taskAddHint")
        placeholderTextColor: App.c.textTertiary
        color: App.c.text
        font: AppTypography.rowTitle(App.c).withSize(14.5).font
        topPadding: 0
        bottomPadding: 0
        leftPadding: 0
        rightPadding: 0
        background: null
        inputMethodHints: Qt.ImhNoPredictiveText
        EnterKey.type: Qt.EnterKeyDone
        onAccepted: root.submit()
    }
}
