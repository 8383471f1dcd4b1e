import QtQuick
import QtQuick.Controls
import Vexlo

// The choice of when a message is sent: the preset times of the moment, or a day and time of
// the user's own; "Schedule" hands the time to `target` and closes the panel with its result.
// A refused time stays here with the reason: a too early or too far time and the service's
// "send_at" text under the rows, other failures in the banner.
//   SendTimePicker { target: scheduleTarget; current: sendAt; panel: adaptivePanel }
Column {
    id: root

    property alias target: picker.target
    property var current
    // The AdaptivePanel showing this picker, which a success closes.
    property var panel: null
    readonly property alias model: picker

    width: parent ? parent.width : 400
    padding: 0
    spacing: 4

    SendTimePickerModel {
        id: picker

        app: App
        current: root.current
        onFinished: (result) => { if (root.panel) root.panel.finish(result) }
    }

    AppText {
        objectName: "sendTimeTitle"
        x: 20
        topPadding: 6
        bottomPadding: 8
        text: App.l.text("sendTimeTitle")
        textStyle: AppTypography.sectionTitle(App.c)
    }

    Repeater {
        model: picker.rows

        SettingsRow {
            required property var modelData

            objectName: modelData.key
            width: root.width
            icon: "schedule"
            title: modelData.label
            value: modelData.time
            selected: modelData.selected
            tappable: true
            trailing: modelData.selected ? checkMark : noMark
            onTapped: picker.select(modelData.key)
        }
    }

    SettingsRow {
        objectName: "preset-custom"
        width: root.width
        icon: "calendar_month"
        title: App.l.text("presetCustom")
        value: picker.customText
        selected: picker.customSelected
        tappable: true
        trailing: picker.customSelected ? checkMark : noMark
        onTapped: {
            if (picker.busy)
                return
            dateDialog.from = picker.firstDate
            dateDialog.to = picker.lastDate
            dateDialog.openAt(picker.customStart)
        }
    }

    AppText {
        objectName: "sendTimeProblem"
        visible: picker.problem !== ""
        x: 20
        width: root.width - 40
        topPadding: 4
        wrapMode: Text.Wrap
        text: picker.problem
        textStyle: AppTypography.body(App.c).withSize(13).withColor(App.c.danger)
    }

    Item {
        visible: picker.error !== ""
        width: root.width
        height: banner.height + 8

        ErrorBanner {
            id: banner

            objectName: "sendTimeError"
            x: 16
            y: 8
            width: parent.width - 32
            message: picker.error
            tone: "danger"
        }
    }

    Item {
        width: root.width
        height: confirm.height + 16

        PrimaryButton {
            id: confirm

            objectName: "schedule-confirm"
            x: 16
            y: 16
            width: parent.width - 32
            label: App.l.text("sendTimeConfirm")
            icon: "schedule"
            busy: picker.busy
            enabled: picker.canSubmit
            onClicked: picker.submit()
        }
    }

    Component {
        id: noMark
        Item { implicitWidth: 22; implicitHeight: 22 }
    }

    Component {
        id: checkMark
        AppIcon { objectName: "checkMark"; name: "check"; color: App.c.accent; width: 22; height: 22 }
    }

    DatePickerDialog {
        id: dateDialog

        onAccepted: (date) => timeDialog.openFor(date)
    }

    TimePickerDialog {
        id: timeDialog

        property date day

        function openFor(date) {
            day = date
            const start = picker.customStart
            openAt(start.getHours(), start.getMinutes())
        }

        onAccepted: (hour, minute) => picker.setCustom(day, hour, minute)
    }
}
