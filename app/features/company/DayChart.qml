import QtQuick
import QtQuick.Controls
import Vexlo

// The day-by-day chart of the analytics: one slot a day with the received and the sent bar over
// a bottom line, the day's label under it where one shows, and its counts as a tooltip.
//   DayChart { width: 600; bars: analytics.dayBars }
Item {
    id: root

    // [{received, sent, label, tooltip}], received and sent as shares of the height.
    property var bars: []
    readonly property real barsHeight: 180 - 4 - 16

    objectName: "dayChart"
    implicitHeight: 180
    height: 180

    Rectangle {
        y: root.barsHeight
        width: parent.width
        height: 1
        color: App.c.divider
    }

    Row {
        width: parent.width
        height: parent.height

        Repeater {
            model: root.bars

            Item {
                id: slot

                required property var modelData

                objectName: "daySlot"
                width: root.bars.length > 0 ? root.width / root.bars.length : 0
                height: root.height
                ToolTip.visible: hover.hovered
                ToolTip.text: modelData.tooltip

                HoverHandler { id: hover }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: root.barsHeight
                    spacing: 3

                    ChartBar {
                        width: 10
                        height: parent.height
                        tint: App.c.accent
                        fraction: slot.modelData.received
                    }
                    ChartBar {
                        width: 10
                        height: parent.height
                        tint: App.c.textTertiary
                        fraction: slot.modelData.sent
                    }
                }

                AppText {
                    objectName: "dayLabel"
                    y: root.barsHeight + 1 + 4
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    clip: true
                    maximumLineCount: 1
                    text: slot.modelData.label
                    textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(600).withLineHeight(1.2)
                    color: App.c.textTertiary
                }
            }
        }
    }
}
