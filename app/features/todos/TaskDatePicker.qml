import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// A day from a month calendar, in a dialog at most 360 wide. A click on a day only moves the
// selection; "Select" gives that day at 09:00 local time, "Clear" (only with a current date)
// gives null, "Cancel", Escape or a click outside give undefined (see TaskPopup).
TaskPopup {
    id: root

    property string title
    property var current
    readonly property bool hasCurrent: current !== undefined && current !== null
    readonly property var start: TaskText.pickerStart(current)
    property int year: start.year
    property int month: start.month
    property int selYear: start.year
    property int selMonth: start.month
    property int selDay: start.day
    readonly property int firstYear: TaskText.firstPickerYear()
    readonly property int lastYear: TaskText.lastPickerYear()

    function step(delta) {
        let m = month + delta
        let y = year
        if (m < 1) { m = 12; y -= 1 }
        if (m > 12) { m = 1; y += 1 }
        if (y < firstYear || y > lastYear)
            return
        year = y
        month = m
    }

    shape: "dialog"
    maxWidth: 360

    contentItem: ColumnLayout {
        spacing: 8

        AppText {
            objectName: "dateTitle"
            text: root.title
            textStyle: AppTypography.navTitle(App.c)
        }

        RowLayout {
            Layout.fillWidth: true

            AppText {
                objectName: "monthTitle"
                Layout.fillWidth: true
                text: TaskText.monthTitle(App.l, root.year, root.month)
                textStyle: AppTypography.rowTitle(App.c)
            }
            ToolButton {
                objectName: "previousMonth"
                enabled: root.year > root.firstYear || root.month > 1
                contentItem: AppIcon { name: "chevron_left"; color: App.c.textSecondary; width: 20; height: 20 }
                onClicked: root.step(-1)
            }
            ToolButton {
                objectName: "nextMonth"
                enabled: root.year < root.lastYear || root.month < 12
                contentItem: AppIcon { name: "chevron_right"; color: App.c.textSecondary; width: 20; height: 20 }
                onClicked: root.step(1)
            }
        }

        Grid {
            id: grid

            readonly property real cell: Math.floor(root.availableWidth / 7)
            readonly property int offset: (new Date(root.year, root.month - 1, 1).getDay()
                                           - TaskText.firstWeekday(App.l) + 7) % 7

            Layout.alignment: Qt.AlignHCenter
            columns: 7

            Repeater {
                model: TaskText.weekdayNames(App.l)

                AppText {
                    required property string modelData
                    width: grid.cell
                    height: 28
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                    textStyle: AppTypography.meta(App.c)
                }
            }

            Repeater {
                model: 42

                AbstractButton {
                    id: dayCell

                    required property int index
                    readonly property var date: new Date(root.year, root.month - 1, 1 - grid.offset + index)
                    readonly property bool inMonth: date.getMonth() === root.month - 1
                    readonly property bool selected: date.getFullYear() === root.selYear
                                                     && date.getMonth() === root.selMonth - 1
                                                     && date.getDate() === root.selDay

                    objectName: inMonth ? "day" + date.getDate() : "otherDay"
                    width: grid.cell
                    height: Math.min(grid.cell, 40)
                    enabled: inMonth
                    Accessible.role: Accessible.Button
                    Accessible.name: String(date.getDate())

                    background: Rectangle {
                        anchors.centerIn: parent
                        width: Math.min(parent.width, parent.height) - 4
                        height: width
                        radius: width / 2
                        color: dayCell.selected ? App.c.accent : dayCell.hovered ? App.c.hover : "transparent"
                    }
                    contentItem: AppText {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: dayCell.inMonth ? String(dayCell.date.getDate()) : ""
                        textStyle: AppTypography.body(App.c).withSize(14)
                                   .withColor(dayCell.selected ? App.c.onAccent : App.c.text)
                    }
                    onClicked: {
                        root.selYear = date.getFullYear()
                        root.selMonth = date.getMonth() + 1
                        root.selDay = date.getDate()
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Button {
                objectName: "dateClear"
                visible: root.hasCurrent
                flat: true
                text: App.l.text("taskDateClear")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.danger
                onClicked: root.finish(null)
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "dateCancel"
                flat: true
                text: App.l.text("taskCancel")
                font.capitalization: Font.MixedCase
                onClicked: root.close()
            }
            Button {
                objectName: "dateSelect"
                flat: true
                text: App.l.text("taskDateSelect")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.accent
                onClicked: root.finish(TaskText.pickedMoment(root.selYear, root.selMonth, root.selDay))
            }
        }
    }
}
