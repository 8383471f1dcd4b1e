import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vexlo

// One invoice in a list: its status icon, the title (summary, else "Invoice #number"), the date
// with the status label, and the total. `row` is what DashboardView::invoiceRow gives.
//   InvoiceRow { row: rowData; onTapped: ... }
Item {
    id: root

    property var row: ({})
    readonly property string status: row.status === undefined ? "other" : row.status
    readonly property color statusColor: status === "paid" ? App.c.accent
                                         : status === "unpaid" ? App.c.warning : App.c.textTertiary

    signal tapped()

    objectName: "invoiceRow"
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: 60

    AbstractButton {
        id: box

        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: titleText.text
        onClicked: root.tapped()

        background: Rectangle {
            color: "transparent"
            clip: true

            Ripple {
                anchors.fill: parent
                pressed: box.pressed
                anchor: box
                active: box.down || box.visualFocus || box.hovered
                color: App.c.pressed
            }
        }

        contentItem: RowLayout {
            spacing: 12

            AppIcon {
                Layout.leftMargin: 16
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                name: root.row.statusIcon === undefined ? "info" : root.row.statusIcon
                color: root.statusColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AppText {
                    id: titleText

                    objectName: "invoiceTitle"
                    Layout.fillWidth: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: root.row.title === undefined ? "" : root.row.title
                    textStyle: AppTypography.rowTitle(App.c)
                }
                AppText {
                    objectName: "invoiceSubtitle"
                    Layout.fillWidth: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: root.row.subtitle === undefined ? "" : root.row.subtitle
                    textStyle: AppTypography.rowSubtitle(App.c)
                    color: root.status === "unpaid" ? root.statusColor : App.c.textSecondary
                }
            }
            AppText {
                objectName: "invoiceAmount"
                text: root.row.amount === undefined ? "" : root.row.amount
                textStyle: AppTypography.rowTitle(App.c).withWeight(Font.DemiBold)
            }
            AppIcon {
                Layout.rightMargin: 12
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                name: "chevron_right"
                color: App.c.textTertiary
            }
        }
    }
}
