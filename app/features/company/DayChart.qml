import QtQuick
import QtQuick.Controls
import Vexlo

// The day-by-day chart of the analytics: one slot a day with the received and the sent bar over
// a bottom line, the day's label under it where one shows, and its counts as a tooltip. Labels
// are counted back from the last day, every `label`-carrying day at most; where the slots are too
// narrow for that many, fewer show (every second or third of them), so that none is cut off or
// comes closer than `labelGap` to the next, the ones at the chart's ends moved inside it included.
//   DayChart { width: 600; bars: analytics.dayBars }
Item {
    id: root

    // [{received, sent, label, date, tooltip}], received and sent as shares of the height.
    property var bars: []
    readonly property real barsHeight: 180 - 4 - 16
    readonly property real slotWidth: bars.length > 0 ? width / bars.length : 0
    // The least room between two labels.
    readonly property real labelGap: 8
    // The widest date of the days, in pixels.
    readonly property real dateWidth: {
        let widest = 0;
        for (let i = 0; i < bars.length; ++i)
            widest = Math.max(widest, dateMetrics.advanceWidth(bars[i].date));
        return Math.ceil(widest);
    }
    // The day labels' step: the one the data asks for, or the least multiple of it at which
    // labels as wide as the widest date keep their room.
    readonly property int labelStep: {
        const count = bars.length;
        let base = 1;
        for (let i = count - 2; i >= 0 && bars[i].label === ""; --i)
            ++base;
        const fits = (step) => {
            for (let i = count - 1 - step; i >= 0; i -= step) {
                if (labelLeft(i + step, dateWidth) - labelLeft(i, dateWidth) - dateWidth < labelGap)
                    return false;
            }
            return true;
        };
        let step = base;
        while (slotWidth > 0 && step < count && !fits(step))
            step += base;
        return step;
    }

    // Where a label `labelWidth` wide under the slot at `index` starts: centred under the slot,
    // or moved inside the chart at its ends.
    function labelLeft(index, labelWidth) {
        const centred = (index + 0.5) * slotWidth - labelWidth / 2;
        return Math.max(0, Math.min(centred, width - labelWidth));
    }

    FontMetrics {
        id: dateMetrics

        font: AppTypography.meta(App.c).withSize(12.5).withWeight(600).font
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
                    // As wide as its date, centred under its slot but never past the chart's ends.
                    x: root.labelLeft(slot.index, width) - slot.index * root.slotWidth
                    maximumLineCount: 1
                    text: shown ? slot.modelData.date : ""
                    textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(600).withLineHeight(1.2)
                    color: App.c.textTertiary
                }
            }
        }
    }
}
