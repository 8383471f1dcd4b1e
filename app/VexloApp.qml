import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The application's root: the update banner at its own height on top, below it the screen that
// fits the session, in the Material settings of the palette in force. Until the start-up steps
// are done it shows the splash alone, without reading the session.
Item {
    id: root

    Material.theme: App.appTheme.materialTheme
    Material.primary: App.appTheme.primary
    Material.accent: App.appTheme.accent
    Material.background: App.appTheme.background
    Material.foreground: App.appTheme.foreground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        UpdateBanner {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        // Pages opened above the screen of the session (registration) stack over it.
        StackView {
            id: pages

            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            initialItem: App.started ? rootPage : splashPage
        }
    }

    // Each page over the shells belongs to the identity that opened it and closes with it.
    PageOwners {
        stack: pages
        watching: App.started
    }

    // The window's snack bars (confirmations, refusals, Undo of a move, the undo-send bar), above
    // every page, sheet and dialog; clear of the bottom tab bar where the shells have one.
    SnackHostView {
        objectName: "shellSnack"
        parent: root.Overlay.overlay
        bottomGap: root.width >= 1000 ? 24 : 80
    }

    // Pages that screens open through the navigator cover the whole window.
    Connections {
        target: App.navigator

        // The pages are read when the first one opens, not before the first frame.
        function onPageOpened(page, args) {
            // An invoice opens as a sheet over the screen in front.
            if (page === "invoice")
                invoiceSheets.open(args.invoice);
            else
                pages.push(Qt.resolvedUrl("NavigatorPage.qml"), { page: page, args: args });
        }
    }

    // The screens of pages covering the shells ask the navigator like any other screen: while
    // such pages are open, what they ask opens over them here, not in the shell hidden below.
    // The screens are read on first use, not before the first frame.
    Binding {
        target: App.navigator
        property: "coveringPages"
        value: Math.max(0, pages.depth - 1)
    }

    Connections {
        target: App.navigator
        enabled: App.navigator.coveringPages > 0

        function onComposeOpened(args) {
            pages.push(Qt.resolvedUrl("features/compose/ComposeScreen.qml"), { args: args });
        }

        function onSignatureOpened() {
            const page = pages.push(Qt.resolvedUrl("features/settings/SignatureScreen.qml"));
            page.closeRequested.connect(() => pages.pop());
        }

        function onSecurityOpened() {
            pages.push(Qt.resolvedUrl("features/settings/SecurityScreen.qml"));
        }

        function onChatOpened(peer) {
            pages.push(Qt.resolvedUrl("features/chat/ChatThreadScreen.qml"), { peer: peer });
        }
    }

    Loader {
        active: App.navigator.coveringPages > 0
        source: Qt.resolvedUrl("features/todos/TaskDetailHost.qml")
        onLoaded: {
            item.pages = pages;
            item.snacks = App.snacks;
        }
    }

    // The root's own first screen is this same splash: the swap shows no change.
    Connections {
        target: App

        function onStartedChanged() {
            if (App.started)
                pages.replace(null, rootPage, {}, StackView.Immediate);
        }
    }

    // The file panel that screens ask for through App.filePicker.
    FilePickerHost {}

    InvoiceSheetHost {
        id: invoiceSheets
    }

    // The dialog of a payment handed to the browser (App.payments).
    PaymentDialog {
        handOff: App.payments
    }

    Component {
        id: splashPage

        SplashScreen {}
    }

    Component {
        id: rootPage

        Root {}
    }
}
