import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The question before a deletion: a title, a text and "Cancel" / "Delete". Only "Delete"
// answers true (see TaskPopup; TaskPickers turns every other way out into false).
TaskPopup {
    id: root

    property string title
    property string message

    maxWidth: 400

    contentItem: ColumnLayout {
        spacing: 12

        AppText {
            objectName: "confirmTitle"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.title
            textStyle: AppTypography.sectionTitle(App.c)
        }
        AppText {
            objectName: "confirmMessage"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.message
            textStyle: AppTypography.body(App.c)
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "confirmCancel"
                flat: true
                text: App.l.text("taskCancel")
                font.capitalization: Font.MixedCase
                onClicked: root.finish(false)
            }
            Button {
                objectName: "confirmDelete"
                flat: true
                text: App.l.text("taskDelete")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.danger
                onClicked: root.finish(true)
            }
        }
    }
}
