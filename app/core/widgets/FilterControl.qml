import QtQuick
import Vexlo

// A strip of filter options that scrolls sideways; the option equal to `value` is underlined.
// A tap on any option, the selected one included, emits changed(option).
//   FilterControl { options: [...]; value: ...; labelOf: (o) => ...; onChanged: (o) => ... }
Item {
    id: root

    property var options: []
    property var value
    property var labelOf: (option) => String(option)

    signal changed(var option)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: 42

    ListView {
        id: strip

        anchors.fill: parent
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: root.options
        header: Item { width: 12; height: 1 }
        footer: Item { width: 12; height: 1 }

        delegate: MouseArea {
            id: option

            required property var modelData
            readonly property bool selected: modelData === root.value

            objectName: "filterOption"
            width: label.implicitWidth + 16
            height: strip.height
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.RadioButton
            Accessible.checked: selected
            Accessible.name: label.text

            AppText {
                id: label

                anchors.centerIn: parent
                text: root.labelOf(option.modelData)
                textStyle: AppTypography.body(App.c).withSize(14).withLineHeight(1.2)
                           .withWeight(option.selected ? 600 : 500)
                           .withColor(option.selected ? App.c.text : App.c.textTertiary)
            }

            Rectangle {
                objectName: "selectionBar"
                visible: option.selected
                anchors.bottom: parent.bottom
                width: parent.width
                height: 2
                color: App.c.accent
            }

            onClicked: root.changed(option.modelData)
        }
    }

    AppDivider {
        anchors.bottom: parent.bottom
        width: root.width
    }
}
