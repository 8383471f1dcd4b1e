import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The company's invoices: an app bar, the filter row, and the list that the filter keeps, in
// the provider's order; pulling the list down loads it again. A row opens the invoice sheet.
//   InvoicesScreen { initialFilter: "all"; onBackRequested: ... }
Rectangle {
    id: root

    property string initialFilter: "all"

    signal backRequested()

    objectName: "invoicesScreen"
    color: App.c.background

    InvoicesScreenModel {
        id: invoices

        app: App
        filter: root.initialFilter
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.background: App.c.background
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "backButton"
                    font.capitalization: Font.MixedCase
                    icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                    icon.color: App.c.text
                    onClicked: root.backRequested()
                }
                AppText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: App.l.text("dashInvoices")
                    textStyle: AppTypography.navTitle(App.c)
                }
            }
        }

        FilterControl {
            objectName: "invoiceFilters"
            Layout.fillWidth: true
            options: invoices.filters.map((f) => f.name)
            value: invoices.filter
            labelOf: (name) => {
                const found = invoices.filters.find((f) => f.name === name);
                return found ? found.label : name;
            }
            onChanged: (name) => invoices.filter = name
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowsSkeleton {
                objectName: "invoicesSkeleton"
                visible: invoices.area === "skeleton"
                count: 6
            }

            ErrorState {
                objectName: "invoicesError"
                anchors.fill: parent
                visible: invoices.area === "error"
                error: invoices.error
                onRetry: invoices.refresh()
            }

            ListView {
                id: list

                objectName: "invoicesList"
                anchors.fill: parent
                visible: invoices.area === "list" || invoices.area === "empty"
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                model: invoices.area === "list" ? invoices.rows : []
                ScrollBar.vertical: ScrollBar {}

                readonly property real pull: Math.max(0, -(contentY - originY))
                property bool pulled: false

                onDraggingChanged: {
                    if (!dragging && pull > 72) {
                        pulled = true;
                        invoices.refresh();
                    }
                }

                delegate: Column {
                    required property var modelData
                    required property int index

                    width: ListView.view.width

                    InvoiceRow {
                        row: parent.modelData
                        onTapped: App.navigator.openPage("invoice", { invoice: parent.modelData.invoice })
                    }
                    AppDivider {
                        visible: parent.index < invoices.rows.length - 1
                        indent: 16
                    }
                }
                footer: Item {
                    width: list.width
                    height: invoices.area === "empty" ? list.height : 40

                    Column {
                        visible: invoices.area === "empty"
                        width: parent.width

                        Item { width: 1; height: root.Window.height * 0.15 }
                        EmptyState {
                            objectName: "invoicesEmpty"
                            width: parent.width
                            icon: "info"
                            title: App.l.text("invoicesEmpty")
                        }
                    }
                }
            }

            Rectangle {
                objectName: "refreshIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.min(list.pull, 72) - height + (list.pulled && invoices.loading ? 56 : 0)
                width: 40
                height: 40
                radius: 20
                visible: (list.pulled && invoices.loading) || list.pull > 0
                color: App.c.surfaceRaised

                BusyIndicator {
                    anchors.fill: parent
                    anchors.margins: 6
                    running: parent.visible
                    Material.accent: App.c.accent
                }
            }

            Connections {
                target: invoices

                function onChanged() {
                    if (!invoices.loading)
                        list.pulled = false;
                }
            }
        }
    }
}
