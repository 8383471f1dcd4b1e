import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A labelled field of the security pages with its message line under it. `secret` hides the
// characters; nothing typed is corrected or suggested.
//   SecurityField { label: App.l.text("secNewPassword"); secret: true; error: form.newError }
Column {
    id: field

    property string label
    property string error
    property bool secret: false
    property bool mono: false
    property alias text: input.text
    // Shown in the empty field.
    property alias placeholderText: input.placeholderText
    property alias inputMethodHints: input.inputMethodHints
    property alias maximumLength: input.maximumLength
    // What stands for each character of a secret.
    property alias passwordCharacter: input.passwordCharacter

    signal accepted()
    signal textEdited()

    function focusField() { input.forceActiveFocus(); }

    width: parent ? parent.width : implicitWidth
    spacing: 4

    AppText {
        width: parent.width
        elide: Text.ElideRight
        text: field.label
        textStyle: AppTypography.rowSubtitle(App.c).withColor(field.error !== "" ? App.c.danger : App.c.textSecondary)
    }

    TextField {
        id: input

        objectName: "input"
        width: parent.width
        font: field.mono ? AppTypography.mono(20).font : AppTypography.body(App.c).font
        color: App.c.text
        echoMode: field.secret ? TextInput.Password : TextInput.Normal
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | (field.secret ? Qt.ImhSensitiveData : 0)
        Material.accent: field.error !== "" ? App.c.danger : App.c.accent
        Accessible.name: field.label
        onAccepted: field.accepted()
        onTextEdited: field.textEdited()
    }

    AppText {
        objectName: "error"
        visible: field.error !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: field.error
        textStyle: AppTypography.meta(App.c).withColor(App.c.danger)
    }
}
