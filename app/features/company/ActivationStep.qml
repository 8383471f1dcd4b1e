import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One step of the activation: its marker (ring, spinner, check or cross) with the line down to
// the next step, the title and the line of its state.
//   ActivationStep { step: "active"; title: ...; doneText: ...; activeText: ...; last: false }
Item {
    id: root

    property string step: "waiting"
    property string title
    property string doneText
    property string activeText
    property string failedText
    property bool last: false
    readonly property string line: step === "done" ? doneText : step === "active" ? activeText
                                   : step === "failed" ? failedText : ""

    implicitHeight: Math.max(28, texts.implicitHeight) + (last ? 0 : 24)

    Item {
        id: marker

        width: 28
        height: 28

        Rectangle {
            anchors.fill: parent
            visible: root.step === "waiting"
            radius: 14
            color: "transparent"
            border.width: 2
            border.color: App.c.border
        }
        BusyIndicator {
            objectName: "stepSpinner"
            anchors.fill: parent
            anchors.margins: -2
            visible: root.step === "active"
            running: visible
            Material.accent: App.c.accent
        }
        Rectangle {
            anchors.fill: parent
            visible: root.step === "done" || root.step === "failed"
            radius: 14
            color: root.step === "failed" ? App.c.danger : App.c.accent
            AppIcon {
                anchors.centerIn: parent
                width: 18
                height: 18
                name: root.step === "failed" ? "close" : "check"
                color: root.step === "failed" ? "white" : App.c.onAccent
            }
        }
    }

    Rectangle {
        visible: !root.last
        x: 13
        y: 32
        width: 2
        height: root.height - 36
        color: root.step === "done" ? App.c.accent : App.c.divider
    }

    Column {
        id: texts

        x: 44
        width: root.width - 44
        spacing: 2

        AppText {
            objectName: "stepTitle"
            width: parent.width
            text: root.title
            textStyle: AppTypography.rowTitle(App.c).withWeight(600)
                       .withColor(root.step === "waiting" ? App.c.textTertiary : App.c.text)
        }
        AppText {
            objectName: "stepLine"
            width: parent.width
            visible: root.line !== ""
            wrapMode: Text.Wrap
            text: root.line
            textStyle: AppTypography.rowSubtitle(App.c)
            color: root.step === "failed" ? App.c.danger : App.c.textTertiary
        }
    }
}
