import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The dialog of a payment hand-off over the calling screen, open while `handOff` waits for the
// user; only "Cancel" and "I have paid" close it.
Dialog {
    id: dialog

    property PaymentWebView handOff

    parent: Overlay.overlay
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 48 : 420)
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: handOff !== null && handOff.dialogShown
    Material.background: App.c.surfaceRaised

    onClosed: if (handOff && handOff.dialogShown) handOff.dismiss()

    header: Column {
        topPadding: 24
        spacing: 12
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "open_in_new"; color: App.c.accent; width: 32; height: 32 }
        AppText {
            width: dialog.width - 48
            x: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: App.l.text("paymentOpenedTitle")
            textStyle: AppTypography.sectionTitle(App.c)
        }
    }

    contentItem: AppText {
        objectName: "paymentBody"
        wrapMode: Text.Wrap
        text: App.l.text(dialog.handOff && !dialog.handOff.browserOpened ? "paymentCopiedBody" : "paymentOpenedBody")
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 16
        spacing: 8
        Button {
            objectName: "paid"
            font.capitalization: Font.MixedCase
            highlighted: true
            text: App.l.text("paymentPaid")
            onClicked: dialog.handOff.paid()
        }
        Button {
            objectName: "openAgain"
            font.capitalization: Font.MixedCase
            flat: true
            text: App.l.text("paymentOpenAgain")
            onClicked: dialog.handOff.openAgain()
        }
        Button {
            objectName: "cancel"
            font.capitalization: Font.MixedCase
            flat: true
            text: App.l.text("paymentCancel")
            onClicked: dialog.handOff.cancel()
        }
    }
}
