import QtQuick
import QtQuick.Controls
import Vexlo

// The day-by-day chart of the analytics: one slot a day with the received and the sent bar over
// a bottom line, the day's label under it where one shows, and its counts as a tooltip. Labels
// are counted back from the last day, every `label`-carrying day at most; where the slots are too
// narrow for that many, fewer show (every second or third of them), so that none is cut off or
// runs into the next.
//   DayChart { width: 600; bars: analytics.dayBars }
Item {
    id: root

    // [{received, sent, label, date, tooltip}], received and sent as shares of the height.
    property var bars: []
    readonly property real barsHeight: 180 - 4 - 16
    readonly property real slotWidth: bars.length > 0 ? width / bars.length : 0
    // The day labels' step: the one the data asks for, or a multiple of it wide enough for the
    // longest date with room on both sides.
    readonly property int labelStep: {
        const count = bars.length;
        let base = 1;
        for (let i = count - 2; i >= 0 && bars[i].label === ""; --i)
            ++base;
        let step = base;
        while (slotWidth > 0 && step * slotWidth < widestDate.advanceWidth + 8 && step < count)
            step += base;
        return step;
    }

    TextMetrics {
        id: widestDate

        font: AppTypography.meta(App.c).withSize(12.5).withWeight(600).font
        text: {
            let widest = "";
            for (let i = 0; i < root.bars.length; ++i) {
                if (root.bars[i].date.length > widest.length)
                    widest = root.bars[i].date;
            }
            return widest;
        }
    }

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
                required property int index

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
                    readonly property bool shown: (root.bars.length - slot.index - 1) % root.labelStep === 0

                    objectName: "dayLabel"
                    y: root.barsHeight + 1 + 4
                    // Centred under its slot and as wide as the slots up to the next label, but
                    // never past the chart's ends.
                    width: Math.min(root.width, slot.width * root.labelStep)
                    x: Math.max(-slot.x, Math.min((slot.width - width) / 2, root.width - slot.x - width))
                    horizontalAlignment: Text.AlignHCenter
                    clip: true
                    maximumLineCount: 1
                    text: shown ? slot.modelData.date : ""
                    textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(600).withLineHeight(1.2)
                    color: App.c.textTertiary
                }
            }
        }
    }
}
