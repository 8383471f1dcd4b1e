import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// A name, with a domain switch when two or more domains are offered. "Save" and Enter give
// {name, domain} with the name trimmed; a blank name keeps the question open; a dismissal
// gives undefined (see TaskPopup). One domain offered is given back without a switch.
TaskPopup {
    id: root

    property string title
    property string hint
    property var domains: []
    property string initial: ""
    property var domain: domains.length > 0 ? domains[0] : null

    function save() {
        const name = field.text.trim()
        if (name === "")
            return
        finish({ name: name, domain: domain })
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
            focus: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: root.save()
        }
        SegmentSwitch {
            objectName: "domainSwitch"
            visible: root.domains.length >= 2
            Layout.fillWidth: true
            options: root.domains
            value: root.domain
            onChanged: (option) => root.domain = option
        }
        PrimaryButton {
            objectName: "nameSave"
            Layout.fillWidth: true
            label: App.l.text("taskSave")
            onClicked: root.save()
        }
    }

    onOpened: field.forceActiveFocus()
}
