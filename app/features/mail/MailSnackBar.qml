import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The short message at the bottom of the list, in the theme's snack-bar look. A new one replaces the one shown; a plain one
// goes after 5 seconds, one with Undo stays until Undo is tapped or another replaces it.
Rectangle {
    id: root

    property string text
    property bool undo: false

    signal undone()

    function show(message, withUndo) {
        hide()
        text = message
        undo = withUndo
        visible = true
        if (!withUndo)
            timer.restart()
    }

    function hide() {
        timer.stop()
        visible = false
    }

    visible: false
    implicitHeight: Math.max(48, layout.implicitHeight + 16)
    radius: 8
    color: App.appTheme.snackBarBackground

    Timer {
        id: timer
        interval: 5000
        onTriggered: root.hide()
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8

        SnackLabel {
            objectName: "snackText"
            Layout.fillWidth: true
            text: root.text
        }

        Button {
            objectName: "undoButton"
            visible: root.undo
            flat: true
            text: App.l.text("mailUndo")
            font.capitalization: Font.MixedCase
            Material.foreground: App.appTheme.snackBarAction
            onClicked: {
                root.hide()
                root.undone()
            }
        }
    }
}
