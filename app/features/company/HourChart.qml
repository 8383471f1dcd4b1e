import QtQuick
import QtQuick.Controls
import Vexlo

// Today hour by hour: 24 bars of each hour's mail over a bottom line, five hour marks under
// them and the busiest hour's caption.
//   HourChart { width: 400; bars: analytics.hourBars; caption: analytics.hourCaption }
Column {
    id: root

    // [{fraction, tooltip}] for the hours 00 to 23.
    property var bars: []
    property string caption

    objectName: "hourChart"

    Item {
        width: parent.width
        height: 141

        Row {
            width: parent.width
            height: 140

            Repeater {
                model: root.bars

                Item {
                    id: slot

                    required property var modelData

                    objectName: "hourSlot"
                    width: root.bars.length > 0 ? root.width / root.bars.length : 0
                    height: parent.height
                    ToolTip.visible: hover.hovered
                    ToolTip.text: modelData.tooltip

                    HoverHandler { id: hover }

                    ChartBar {
                        x: 1.5
                        width: Math.max(0, parent.width - 3)
                        height: parent.height
                        tint: App.c.accent
                        fraction: slot.modelData.fraction
                    }
                }
            }
        }

        Rectangle {
            y: 140
            width: parent.width
            height: 1
            color: App.c.divider
        }
    }

    Item {
        width: parent.width
        height: 4
    }

    Item {
        width: parent.width
        height: 16

        Repeater {
            model: ["00", "06", "12", "18", "23"]

            AppText {
                required property string modelData
                required property int index

                x: index * (root.width - implicitWidth) / 4
                text: modelData
                textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(600).withLineHeight(1.2)
                color: App.c.textTertiary
            }
        }
    }

    Item {
        width: parent.width
        height: 8
    }

    AppText {
        objectName: "hourCaption"
        width: parent.width
        wrapMode: Text.Wrap
        text: root.caption
        textStyle: AppTypography.meta(App.c)
        color: App.c.textSecondary
    }
}
