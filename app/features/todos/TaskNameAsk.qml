import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// A name, with a domain switch when two or more domains are offered. "Save" and Enter give
// {name, domain} with the name trimmed; a blank name keeps the question open; a dismissal
// gives undefined (see TaskPopup). One domain offered is given back without a switch.
// With `saveWith(answer, saved)`, the question stays open while the answer is saved: it waits
// (a second Enter sends nothing) until `saved(ok)`, closes once saved and, when refused, stays
// with what was typed, to be sent again.
TaskPopup {
    id: root

    property string title
    property string hint
    property var domains: []
    property string initial: ""
    property var domain: domains.length > 0 ? domains[0] : null
    property var saveWith: null
    property bool saving: false
    // The save on its way, told when the question goes with its screen before the answer.
    property var waiting: null

    function save() {
        const name = field.text.trim()
        if (name === "" || saving)
            return
        const answer = { name: name, domain: domain }
        if (!saveWith) {
            finish(answer)
            return
        }
        const ticket = { gone: false }
        waiting = ticket
        saving = true
        saveWith(answer, (ok) => {
            if (ticket.gone)
                return
            waiting = null
            saving = false
            if (ok)
                finish(answer)
            else
                field.forceActiveFocus()
        })
    }

    maxWidth: 420
    padding: shape === "dialog" ? 20 : 16

    contentItem: ColumnLayout {
        spacing: 12

        AppText {
            objectName: "nameTitle"
            text: root.title
            textStyle: AppTypography.screenTitle(App.c).withSize(22)
        }
        TextField {
            id: field

            objectName: "nameField"
            Layout.fillWidth: true
            placeholderText: root.hint
            text: root.initial
            enabled: !root.saving
            focus: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: root.save()
        }
        SegmentSwitch {
            objectName: "domainSwitch"
            visible: root.domains.length >= 2
            enabled: !root.saving
            Layout.fillWidth: true
            options: root.domains
            value: root.domain
            onChanged: (option) => root.domain = option
        }
        PrimaryButton {
            objectName: "nameSave"
            Layout.fillWidth: true
            label: App.l.text("taskSave")
            busy: root.saving
            onClicked: root.save()
        }
    }

    // What is on its way is seen through.
    closePolicy: saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: field.forceActiveFocus()
    Component.onDestruction: {
        if (waiting)
            waiting.gone = true
    }
}
