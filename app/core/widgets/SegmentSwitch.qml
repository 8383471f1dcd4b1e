import QtQuick
import QtQuick.Controls.Material
import Vexlo

// Equal segments on a track, one per option; the segment whose option equals `value` is
// raised. A tap on any segment, the selected one included, emits changed(option); the switch
// keeps no selection of its own, the caller passes the new `value`.
//   SegmentSwitch { options: ["light", "dark", "system"]; value: App.theme.mode
//                   labelOf: (m) => ...; onChanged: (m) => App.theme.set(m) }
Rectangle {
    id: root

    property var options: []
    property var value
    property var labelOf: (option) => String(option)
    property var sublabelOf: null

    signal changed(var option)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: (sublabelOf ? 52 : 40) + 6
    radius: 12
    color: App.c.fill

    Row {
        anchors.fill: parent
        anchors.margins: 3

        Repeater {
            model: root.options

            AbstractButton {
                id: segment

                required property var modelData
                readonly property bool selected: modelData === root.value

                objectName: "segment"
                width: root.options.length > 0 ? (root.width - 6) / root.options.length : 0
                height: parent.height
                Accessible.role: Accessible.RadioButton
                Accessible.checked: selected
                Accessible.name: label.text

                background: Rectangle {
                    radius: 8
                    color: segment.selected ? App.c.surfaceRaised : "transparent"
                    Behavior on color {
                        ColorAnimation { duration: 120 }
                    }
                }

                contentItem: Column {
                    topPadding: (segment.height - implicitHeight) / 2

                    AppText {
                        id: label

                        width: segment.width - 8
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                        text: root.labelOf(segment.modelData)
                        textStyle: AppTypography.body(App.c).withSize(14.5)
                                   .withWeight(segment.selected ? 600 : 500)
                                   .withColor(segment.selected ? App.c.text : App.c.textTertiary)
                                   .withLineHeight(1.2)
                        Behavior on color {
                            ColorAnimation { duration: 120 }
                        }
                    }

                    AppText {
                        objectName: "sublabel"
                        visible: !!root.sublabelOf
                        width: segment.width - 8
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 6
                        text: root.sublabelOf ? root.sublabelOf(segment.modelData) : ""
                        textStyle: AppTypography.body(App.c).withSize(12.5).withWeight(500)
                                   .withColor(segment.selected ? App.c.accent : App.c.textTertiary)
                                   .withLineHeight(1.2)
                    }
                }

                onClicked: root.changed(segment.modelData)
            }
        }
    }
}
