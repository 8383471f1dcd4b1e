import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

// One person's load in the task overview, as a dense row: the picture, the name and "Open: … ·
// Overdue: … · Done: …", in the danger colour while something is overdue. The chosen person is
// highlighted; the row of unassigned tasks cannot be tapped.
//   OversightPersonRow { row: personRow; onTapped: ... }
ItemDelegate {
    id: root

    property var row: ({})

    signal tapped()

    objectName: "personRow"
    enabled: root.row.tappable === true
    implicitHeight: 52
    leftPadding: 16
    rightPadding: 16
    onClicked: root.tapped()

    background: Rectangle {
        objectName: "personHighlight"
        color: root.row.selected ? App.c.accentSoft : (root.hovered ? App.c.fill : "transparent")
    }

    contentItem: RowLayout {
        spacing: 12

        PersonAvatar {
            size: 32
            name: root.row.name || ""
            // The unassigned row looks no photo up.
            email: root.row.tappable ? root.row.email : (root.row.name || "")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            AppText {
                objectName: "personName"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.row.name || ""
                textStyle: AppTypography.rowTitle(App.c)
            }
            AppText {
                objectName: "personLoad"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.row.subtitle || ""
                textStyle: root.row.danger ? AppTypography.rowSubtitle(App.c).withColor(App.c.danger)
                                           : AppTypography.rowSubtitle(App.c)
            }
        }
    }
}
