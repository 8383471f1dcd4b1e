import QtQuick
import QtQuick.Controls.Material
import Vexlo

// A labelled text field of the sign-in card: filled, framed, a thicker accent frame while
// focused, its message under it. With `eyeIcon` set it carries a button at its end.
Column {
    id: field

    property var ink
    property string label
    property string hint
    property string error
    property bool secret: false
    property string eyeIcon: ""
    property string eyeTooltip: ""
    property alias text: input.text
    property alias inputMethodHints: input.inputMethodHints

    signal accepted()
    signal textEdited()
    signal eyeClicked()

    function focusField() { input.forceActiveFocus(); }

    spacing: 6

    Text {
        text: field.label
        textFormat: Text.PlainText
        color: field.ink.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Rectangle {
        width: parent.width
        height: 52
        radius: 12
        color: field.ink.field
        border.width: input.activeFocus ? 2 : 1
        border.color: field.error !== "" ? App.c.danger
                      : input.activeFocus ? field.ink.accent : field.ink.border

        TextInput {
            id: input

            anchors.left: parent.left
            anchors.right: eye.visible ? eye.left : parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: eye.visible ? 4 : 16
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            color: field.ink.text
            selectionColor: field.ink.accent
            cursorDelegate: Rectangle { width: 2; color: field.ink.accent; visible: input.cursorVisible }
            font.pixelSize: 15
            echoMode: field.secret ? TextInput.Password : TextInput.Normal
            Accessible.name: field.label
            onAccepted: field.accepted()
            onTextEdited: field.textEdited()

            Text {
                visible: input.text === ""
                anchors.verticalCenter: parent.verticalCenter
                text: field.hint
                textFormat: Text.PlainText
                color: field.ink.hint
                font.pixelSize: 15
            }
        }

        ToolButton {
            id: eye
            font.capitalization: Font.MixedCase

            visible: field.eyeIcon !== ""
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            icon.source: field.eyeIcon === "" ? "" : "qrc:/Vexlo/assets/icons/" + field.eyeIcon + ".svg"
            icon.color: field.ink.secondary
            ToolTip.visible: hovered && field.eyeTooltip !== ""
            ToolTip.text: field.eyeTooltip
            Accessible.name: field.eyeTooltip
            onClicked: field.eyeClicked()
        }
    }

    Text {
        visible: field.error !== ""
        width: parent.width
        text: field.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: App.c.danger
        font.pixelSize: 12
    }
}
