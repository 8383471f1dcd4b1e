import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A yes-or-no question over the window: its title, a short explanation, and two actions at the
// bottom right, the answer that acts drawn in the danger colour when `destructive`. Accepted
// on yes; rejected on no, Escape or a tap outside.
//   QuestionDialog { question: ...; explanation: ...; yesText: ...; noText: ...; onAccepted: ... }
Dialog {
    id: root

    property string question
    property string explanation
    property string yesText
    property string noText
    property bool destructive: true

    anchors.centerIn: Overlay.overlay
    width: 360
    // A popup takes the window's style, not the screen's: the palette is set here.
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.c.accent
    Material.background: App.c.surfaceRaised
    Overlay.modal: Scrim {}
    margins: 24
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    header: AppText {
        objectName: "dialogTitle"
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 8
        wrapMode: Text.Wrap
        text: root.question
        textStyle: AppTypography.sectionTitle(App.c)
    }

    contentItem: AppText {
        objectName: "dialogText"
        wrapMode: Text.Wrap
        text: root.explanation
        textStyle: AppTypography.body(App.c)
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12
        spacing: 8

        Button {
            objectName: "dialogYes"
            flat: true
            text: root.yesText
            font.capitalization: Font.MixedCase
            Material.foreground: root.destructive ? App.c.danger : App.c.accent
            onClicked: root.accept()
        }
        Button {
            objectName: "dialogNo"
            flat: true
            text: root.noText
            font.capitalization: Font.MixedCase
            onClicked: root.reject()
        }
    }
}
