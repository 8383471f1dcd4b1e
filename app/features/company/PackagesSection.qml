import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The catalogue of hosting packages in its groups, with the order flow its cards start: the
// order sheet, the billing-address sheet when the provider asks for one, the payment dialog
// (the window's) and the activation screen over the whole window.
//   PackagesSection { showTitle: true; width: ... }
Column {
    id: root

    property bool showTitle: false
    readonly property alias order: orderFlow

    function retry() {
        catalogue.retry();
    }

    objectName: "packagesSection"
    spacing: 0

    PackagesSectionModel {
        id: catalogue

        app: App
    }

    PackageOrder {
        id: orderFlow

        app: App
        context: root

        // The sheets and the activation screen follow the flow's stage.
        property string shownStage: ""

        onChanged: {
            if (stage === shownStage)
                return;
            shownStage = stage;
            if (stage !== "sheet" && orderPanel.opened)
                orderPanel.close();
            if (stage !== "billing" && billingPanel.opened)
                billingPanel.close();
            if (stage === "sheet")
                orderPanel.show(orderSheet, {});
            else if (stage === "billing")
                billingPanel.show(billingSheet, {});
            else if (stage === "activation")
                activationScreen.open();
        }
    }

    AppText {
        objectName: "packagesTitle"
        visible: root.showTitle
        width: parent.width
        text: App.l.text("packagesTitle")
        textStyle: AppTypography.screenTitle(App.c).withSize(20)
    }
    Item { width: 1; height: root.showTitle ? 4 : 12 }
    AppText {
        width: parent.width
        wrapMode: Text.Wrap
        text: App.l.text("packagesLead")
        textStyle: AppTypography.rowSubtitle(App.c)
    }
    Item { width: 1; height: 16 }

    RowsSkeleton {
        objectName: "packagesSkeleton"
        visible: catalogue.area === "skeleton"
        count: 3
    }

    Column {
        visible: catalogue.area === "error"
        width: parent.width
        spacing: 12

        ErrorBanner {
            objectName: "packagesError"
            tone: "danger"
            message: catalogue.errorText
        }
        SecondaryButton {
            objectName: "packagesRetry"
            width: Math.min(parent.width, 220)
            label: App.l.text("errorStateRetry")
            onClicked: catalogue.retry()
        }
    }

    Repeater {
        model: catalogue.area === "groups" ? catalogue.groups : []

        Column {
            id: group

            required property var modelData

            objectName: "packageGroup"
            width: root.width
            spacing: 4
            bottomPadding: 20

            AppText {
                text: group.modelData.title
                textStyle: AppTypography.sectionTitle(App.c)
            }
            AppText {
                text: group.modelData.subtitle
                textStyle: AppTypography.meta(App.c).withWeight(500)
            }
            Item { width: 1; height: 8 }
            Grid {
                id: grid

                readonly property int count: group.modelData.cards.length
                columns: Math.max(1, Math.ceil((root.width + 12) / (300 + 12)))
                columnSpacing: 12
                rowSpacing: 12

                Repeater {
                    model: group.modelData.cards

                    PackageCard {
                        required property var modelData
                        width: (root.width - (grid.columns - 1) * 12) / grid.columns
                        height: 236
                        card: modelData
                        enabledOrder: !catalogue.ordering
                        onOrder: orderFlow.begin(modelData.package)
                    }
                }
            }
        }
    }

    AdaptivePanel {
        id: orderPanel

        objectName: "orderPanel"
        maxWidth: 480
        onDismissed: orderFlow.dismissSheet()
    }

    AdaptivePanel {
        id: billingPanel

        objectName: "billingPanel"
        maxWidth: 480
        onDismissed: orderFlow.dismissBilling()
    }

    Component {
        id: orderSheet

        OrderSheet {
            order: root.order
        }
    }

    Component {
        id: billingSheet

        BillingSheet {
            order: root.order
        }
    }

    Popup {
        id: activationScreen

        objectName: "activationPopup"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.NoAutoClose
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        Material.background: App.appTheme.background

        contentItem: Loader {
            active: orderFlow.activation !== null
            sourceComponent: Component {
                ActivationScreen {
                    activation: orderFlow.activation
                    onClosed: (domain) => {
                        activationScreen.close();
                        orderFlow.closeActivation(domain);
                    }
                }
            }
        }
    }
}
