import QtQuick
import QtQuick.Controls
import Vexlo

// The window's invoice sheet: `open(invoice)` shows the sheet of a CorvaneInvoice over the
// screen in front. The host outlives each sheet, so a payment started in a sheet ends here
// (its dialog and its message) after the sheet has closed. A sheet acts for the company session
// it was opened in, and closes when that session ends or is replaced.
//   InvoiceSheetHost { id: invoiceSheets }   ...   invoiceSheets.open(args.invoice)
Item {
    id: host

    readonly property alias panel: panel
    // The company session of the sheet shown (a PageOwner key).
    property string owner

    function open(invoice) {
        if (!invoice)
            return;
        owner = App.ownerKey("company");
        panel.show(sheet, { owner: host.owner, invoice: invoice, context: host });
    }

    Connections {
        target: panel.opened ? App.auth : null
        function onStateChanged() {
            if (host.owner !== App.ownerKey("company"))
                panel.close();
        }
    }

    AdaptivePanel {
        id: panel

        maxWidth: 520
    }

    Component {
        id: sheet

        InvoiceSheet {}
    }
}
