import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The order sheet of a package: its title and line, the period switch when both prices
// exist, the domain field, the note, the total and "Order".
//   OrderSheet { order: thePackageOrder }
Item {
    id: root

    property PackageOrder order
    property var panel: null

    objectName: "orderSheet"
    width: parent ? parent.width : 400
    implicitHeight: body.implicitHeight + 16

    ColumnLayout {
        id: body

        x: 20
        y: 8
        width: root.width - 40
        spacing: 12

        AppText {
            objectName: "orderTitle"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.order ? root.order.card.title : ""
            textStyle: AppTypography.screenTitle(App.c).withSize(22)
        }
        AppText {
            objectName: "orderLine"
            Layout.fillWidth: true
            text: root.order ? root.order.packageLine : ""
            textStyle: AppTypography.rowSubtitle(App.c)
        }
        SegmentSwitch {
            objectName: "periodSwitch"
            Layout.fillWidth: true
            visible: root.order !== null && root.order.bothPeriods
            options: ["monthly", "yearly"]
            value: root.order && root.order.yearly ? "yearly" : "monthly"
            labelOf: (p) => App.l.text(p === "yearly" ? "orderYearly" : "orderMonthly")
            sublabelOf: (p) => root.order ? (p === "yearly" ? root.order.yearlyText : root.order.monthlyText) : ""
            onChanged: (p) => root.order.yearly = (p === "yearly")
        }
        AppText {
            Layout.topMargin: 4
            text: App.l.text("orderDomain")
            textStyle: AppTypography.meta(App.c).withWeight(600)
        }
        TextField {
            id: domain

            objectName: "domainField"
            Layout.fillWidth: true
            placeholderText: App.l.text("orderDomainHint")
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            Material.accent: App.c.accent
            onAccepted: root.order.order(text)
        }
        AppText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: App.l.text("orderNoDomain")
            textStyle: AppTypography.meta(App.c).withWeight(500)
        }
        AppDivider { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            AppText {
                Layout.fillWidth: true
                text: App.l.text("orderTotal")
                textStyle: AppTypography.rowTitle(App.c)
            }
            AppText {
                objectName: "orderTotal"
                text: root.order ? root.order.totalText : ""
                textStyle: AppTypography.screenTitle(App.c).withSize(22).withWeight(800)
            }
        }
        PrimaryButton {
            objectName: "orderSubmit"
            Layout.fillWidth: true
            label: App.l.text("packagesOrder")
            onClicked: root.order.order(domain.text)
        }
    }
}
