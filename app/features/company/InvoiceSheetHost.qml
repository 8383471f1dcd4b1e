import QtQuick
import QtQuick.Controls
import Vexlo

// The window's invoice sheet: `open(invoice)` shows the sheet of a CorvaneInvoice over the
// screen in front. The host outlives each sheet, so a payment started in a sheet ends here
// (its dialog and its message) after the sheet has closed.
//   InvoiceSheetHost { id: invoiceSheets }   ...   invoiceSheets.open(args.invoice)
Item {
    id: host

    readonly property alias panel: panel

    function open(invoice) {
        if (invoice)
            panel.show(sheet, { invoice: invoice, context: host });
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
