import QtQuick
import Vexlo

// The capitalised label above a group of rows.
//   SectionHeader { title: ...; topGap: 16 }
Item {
    id: root

    property string title
    property real topGap: 24

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 32
    implicitHeight: topGap + label.implicitHeight + 8

    AppText {
        id: label

        x: 16
        y: root.topGap
        width: root.width - 32
        elide: Text.ElideRight
        text: Widgets.upperCase(App.l, root.title)
        textStyle: AppTypography.groupLabel(App.c)
        Accessible.role: Accessible.Heading
    }
}
