import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The content of the invoice sheet (shown in an AdaptivePanel by InvoiceSheetHost): the
// invoice's number and status pill, its summary, items, detail lines and total, and the
// actions its status allows. `context` is the object that outlives the sheet and keeps the
// rest of a payment.
//   InvoiceSheet { invoice: ...; context: host; panel: thePanel }
Item {
    id: root

    property var invoice
    // The company session it was opened for (a PageOwner key).
    property string owner
    property QtObject context: null
    property var panel: null
    readonly property alias model: sheet

    objectName: "invoiceSheet"
    width: parent ? parent.width : 400
    implicitHeight: body.implicitHeight + 20

    function toneColor(tone) {
        return tone === "accent" ? App.c.accent : tone === "warning" ? App.c.warning : App.c.textTertiary;
    }

    InvoiceSheetModel {
        id: sheet

        app: App
        owner: root.owner
        invoice: root.invoice
        context: root.context
        onCloseRequested: if (root.panel) root.panel.close()
    }

    // The panel sets the invoice right after making the sheet.
    Component.onCompleted: Qt.callLater(sheet.start)

    ColumnLayout {
        id: body

        x: 20
        y: 8
        width: root.width - 40
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppText {
                objectName: "sheetTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: sheet.title
                textStyle: AppTypography.screenTitle(App.c).withSize(22)
            }
            Rectangle {
                objectName: "statusPill"
                implicitWidth: pillText.implicitWidth + 20
                implicitHeight: pillText.implicitHeight + 8
                radius: height / 2
                readonly property color tone: root.toneColor(sheet.statusTone)
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.15)
                AppText {
                    id: pillText

                    anchors.centerIn: parent
                    text: sheet.statusLabel
                    textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(Font.DemiBold)
                    color: root.toneColor(sheet.statusTone)
                }
            }
        }

        AppText {
            objectName: "sheetSummary"
            Layout.fillWidth: true
            visible: sheet.summary !== ""
            wrapMode: Text.Wrap
            text: sheet.summary
            textStyle: AppTypography.rowSubtitle(App.c)
        }

        ColumnLayout {
            objectName: "sheetItems"
            Layout.fillWidth: true
            visible: sheet.items.length > 0
            spacing: 6
            AppText {
                text: App.l.text("invoiceSheetItems")
                textStyle: AppTypography.rowSubtitle(App.c)
            }
            Repeater {
                model: sheet.items
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    AppText {
                        objectName: "itemDescription"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: parent.modelData.description
                        textStyle: AppTypography.body(App.c)
                    }
                    AppText {
                        objectName: "itemAmount"
                        text: parent.modelData.amount
                        textStyle: AppTypography.meta(App.c).withSize(13).withWeight(Font.Medium)
                        color: App.c.textTertiary
                    }
                }
            }
            AppDivider { Layout.fillWidth: true }
        }

        Repeater {
            model: sheet.lines
            RowLayout {
                required property var modelData
                objectName: "line_" + modelData.key
                Layout.fillWidth: true
                AppText {
                    Layout.fillWidth: true
                    text: parent.modelData.label
                    textStyle: AppTypography.rowSubtitle(App.c)
                }
                AppText {
                    objectName: "lineValue"
                    text: parent.modelData.value
                    textStyle: AppTypography.body(App.c)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            AppText {
                Layout.fillWidth: true
                text: App.l.text("invoiceSheetTotal")
                textStyle: AppTypography.rowTitle(App.c)
            }
            AppText {
                objectName: "sheetTotal"
                text: sheet.total
                textStyle: AppTypography.screenTitle(App.c).withSize(20).withWeight(800)
            }
        }

        ProgressBar {
            objectName: "sheetProgress"
            Layout.fillWidth: true
            implicitHeight: 2
            visible: sheet.busy
            indeterminate: true
            Material.accent: App.c.accent
        }

        PrimaryButton {
            objectName: "payButton"
            Layout.fillWidth: true
            visible: sheet.payable
            enabled: !sheet.busy
            label: App.l.text("dashPay")
            onClicked: sheet.startPay()
        }
        SecondaryButton {
            objectName: "pdfButton"
            Layout.fillWidth: true
            enabled: !sheet.busy
            icon: "open_in_new"
            label: App.l.text("invoiceSheetOpenPdf")
            onClicked: sheet.startOpenPdf()
        }
        Button {
            objectName: "cancelInvoiceButton"
            Layout.alignment: Qt.AlignHCenter
            visible: sheet.payable
            enabled: !sheet.busy
            flat: true
            font.capitalization: Font.MixedCase
            text: App.l.text("invoiceSheetCancel")
            Material.foreground: App.c.danger
            onClicked: cancelDialog.open()
        }
    }

    Dialog {
        id: cancelDialog

        objectName: "cancelInvoiceDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(400, parent ? parent.width - 48 : 400)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: App.l.text("invoiceSheetCancel")
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        Material.background: App.c.surfaceRaised

        AppText {
            objectName: "cancelQuestion"
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.cancelQuestion
            textStyle: AppTypography.body(App.c)
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cancelNo"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("invoiceSheetKeep")
                onClicked: cancelDialog.close()
            }
            Button {
                objectName: "cancelYes"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("invoiceSheetCancel")
                Material.foreground: App.c.danger
                onClicked: {
                    cancelDialog.close();
                    sheet.startCancel();
                }
            }
        }
    }
}
