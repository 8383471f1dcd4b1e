import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// A group colour from the palette, as round swatches; the swatch whose text is exactly the
// current one (letter case counts) carries a ring and a tick. A swatch gives its colour text,
// "Cancel" gives undefined (see TaskPopup).
TaskPopup {
    id: root

    property var current

    maxWidth: 360

    contentItem: ColumnLayout {
        spacing: 16

        AppText {
            objectName: "colorTitle"
            text: App.l.text("taskColorTitle")
            textStyle: AppTypography.navTitle(App.c)
        }

        Flow {
            Layout.fillWidth: true
            spacing: 12

            Repeater {
                model: TaskText.palette

                AbstractButton {
                    id: swatch

                    required property string modelData
                    readonly property bool current: modelData === root.current

                    objectName: current ? "currentSwatch" : "swatch"
                    width: 40
                    height: 40
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    background: Rectangle {
                        radius: 20
                        color: swatch.modelData
                        border.width: swatch.current ? 2.5 : 0
                        border.color: App.c.text
                    }
                    contentItem: Item {
                        AppIcon {
                            visible: swatch.current
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            name: "check"
                            color: "white"
                        }
                    }
                    onClicked: root.finish(modelData)
                }
            }
        }

        Button {
            objectName: "colorCancel"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: App.l.text("taskCancel")
            font.capitalization: Font.MixedCase
            onClicked: root.close()
        }
    }
}
