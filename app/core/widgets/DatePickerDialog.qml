import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The choice of a day in a month grid between `from` and `to` (dates), starting at `date`.
// `accepted(date)` when the user confirms, `cancelled()` on any other close.
//   DatePickerDialog { id: d; from: ...; to: ...; onAccepted: (date) => ... }   ...   d.openAt(start)
Popup {
    id: root

    property date from
    property date to
    property date date
    property int shownYear: date.getFullYear()
    property int shownMonth: date.getMonth()
    property bool acceptedNow: false

    signal accepted(date date)
    signal cancelled()

    function openAt(start) {
        date = start
        shownYear = start.getFullYear()
        shownMonth = start.getMonth()
        acceptedNow = false
        open()
    }

    function dayValue(d) { return d.getFullYear() * 10000 + d.getMonth() * 100 + d.getDate() }
    function selectable(d) { return dayValue(d) >= dayValue(from) && dayValue(d) <= dayValue(to) }
    function stepMonth(step) {
        let m = shownMonth + step
        let y = shownYear
        if (m < 0) { m = 11; y -= 1 }
        if (m > 11) { m = 0; y += 1 }
        shownMonth = m
        shownYear = y
    }
    readonly property bool canBack: shownYear * 12 + shownMonth > from.getFullYear() * 12 + from.getMonth()
    readonly property bool canForward: shownYear * 12 + shownMonth < to.getFullYear() * 12 + to.getMonth()
    readonly property var dayLocale: Qt.locale(App.l.localeName)

    objectName: "datePicker"
    parent: Overlay.overlay
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    modal: true
    Overlay.modal: Scrim {}
    width: 320
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 16

    background: Rectangle { color: App.c.surfaceRaised; radius: 12 }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            ToolButton {
                objectName: "previousMonth"
                enabled: root.canBack
                icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                icon.color: App.c.text
                onClicked: root.stepMonth(-1)
            }
            AppText {
                objectName: "monthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.dayLocale.standaloneMonthName(root.shownMonth) + " " + root.shownYear
                textStyle: AppTypography.navTitle(App.c)
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: root.canForward
                icon.source: "qrc:/Vexlo/assets/icons/chevron_right.svg"
                icon.color: App.c.text
                onClicked: root.stepMonth(1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: root.dayLocale
            delegate: AppText {
                required property string shortName
                horizontalAlignment: Text.AlignHCenter
                text: shortName
                textStyle: AppTypography.meta(App.c)
            }
        }

        MonthGrid {
            id: grid

            Layout.fillWidth: true
            month: root.shownMonth
            year: root.shownYear
            locale: root.dayLocale
            delegate: Rectangle {
                id: cell

                required property date date
                required property int day
                required property int month
                required property int year
                readonly property bool inMonth: month === grid.month
                readonly property bool inRange: inMonth && root.selectable(date)
                readonly property bool chosen: root.dayValue(date) === root.dayValue(root.date)

                objectName: "day-" + year + "-" + (month + 1) + "-" + day
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: chosen && inMonth ? App.c.accent : "transparent"
                opacity: inMonth ? 1 : 0

                AppText {
                    anchors.centerIn: parent
                    text: cell.day
                    textStyle: AppTypography.body(App.c).withColor(cell.chosen ? App.c.onAccent
                                                                   : cell.inRange ? App.c.text : App.c.textTertiary)
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: cell.inRange
                    onClicked: root.date = cell.date
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight

            Button {
                objectName: "dateCancel"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("sendTimeDialogCancel")
                onClicked: root.close()
            }
            Button {
                objectName: "dateOk"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.accent
                text: App.l.text("sendTimeDateOk")
                onClicked: {
                    root.acceptedNow = true
                    root.close()
                }
            }
        }
    }

    onClosed: {
        if (acceptedNow)
            accepted(date)
        else
            cancelled()
    }
}
