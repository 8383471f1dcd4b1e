import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The page "Choose a package": the catalogue section, centred and at most 1320 px wide.
//   PackagesPage { onBackRequested: ... }
Rectangle {
    id: root

    signal backRequested()

    objectName: "packagesPage"
    color: App.c.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.background: App.c.background
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "backButton"
                    font.capitalization: Font.MixedCase
                    icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                    icon.color: App.c.text
                    onClicked: root.backRequested()
                }
                AppText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: App.l.text("packagesTitle")
                    textStyle: AppTypography.navTitle(App.c)
                }
            }
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: Math.max(section.implicitHeight + 40, height + 1)
            boundsBehavior: Flickable.DragOverBounds
            ScrollBar.vertical: ScrollBar {}

            // Pulling down loads a catalogue that failed once more.
            onDraggingChanged: if (!dragging && -(contentY - originY) > 72) section.retry()

            PackagesSection {
                id: section

                x: Math.max(16, (list.width - width) / 2)
                width: Math.min(1320, list.width - 32)
                showTitle: false
            }
        }
    }
}
