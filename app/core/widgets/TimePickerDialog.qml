import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The choice of a time of day on a 24-hour clock: two wheels, hours and minutes.
// `accepted(hour, minute)` when the user confirms, `cancelled()` on any other close.
//   TimePickerDialog { id: t; onAccepted: (hour, minute) => ... }   ...   t.openAt(9, 0)
Popup {
    id: root

    property bool acceptedNow: false

    signal accepted(int hour, int minute)
    signal cancelled()

    function openAt(hour, minute) {
        // The wheels open on the time, rather than turning to it while they show.
        hours.currentIndex = hour
        hours.positionViewAtIndex(hour, Tumbler.Center)
        minutes.currentIndex = minute
        minutes.positionViewAtIndex(minute, Tumbler.Center)
        acceptedNow = false
        open()
    }

    objectName: "timePicker"
    parent: Overlay.overlay
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    modal: true
    Overlay.modal: Scrim {}
    width: 260
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 16

    background: Rectangle { color: App.c.surfaceRaised; radius: 12 }

    // A wheel also turns by a click on a value (which comes to the middle) and by the mouse
    // wheel or touchpad, a step per notch.
    component Wheel: Tumbler {
        id: wheel

        function step(by) {
            if (count > 0)
                currentIndex = ((currentIndex + by) % count + count) % count
        }

        visibleItemCount: 5
        implicitWidth: 64
        implicitHeight: 180
        delegate: Component {
            AppText {
                required property int index
                required property var modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (Tumbler.tumbler.visibleItemCount / 2)
                text: String(modelData).padStart(2, "0")
                textStyle: AppTypography.sectionTitle(App.c)

                TapHandler {
                    onTapped: wheel.currentIndex = index
                }
            }
        }

        // The dialog opens over other popups (the send-time panel), where a WheelHandler would
        // get no wheel event at all.
        WheelNotches {
            target: wheel
            onTurned: (notches) => wheel.step(-notches)
        }
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            Wheel { id: hours; objectName: "hourWheel"; model: 24 }
            AppText { text: ":"; textStyle: AppTypography.sectionTitle(App.c) }
            Wheel { id: minutes; objectName: "minuteWheel"; model: 60 }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight

            Button {
                objectName: "timeCancel"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("sendTimeDialogCancel")
                onClicked: root.close()
            }
            Button {
                objectName: "timeOk"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.accent
                text: App.l.text("sendTimeTimeOk")
                onClicked: {
                    root.acceptedNow = true
                    root.close()
                }
            }
        }
    }

    onClosed: {
        if (acceptedNow)
            accepted(hours.currentIndex, minutes.currentIndex)
        else
            cancelled()
    }
}
