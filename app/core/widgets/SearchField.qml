import QtQuick
import QtQuick.Controls.Material
import Vexlo

// A one-line search box with a search icon and, while it holds text, a clear button. The
// caller owns the text: changed(text) as it is edited, submitted(text) on Enter, cleared()
// when the clear button is pressed (the caller empties it).
//   SearchField { hint: ...; onChanged: (t) => search.query(t); onCleared: text = "" }
TextField {
    id: root

    property string hint

    signal changed(string text)
    signal submitted(string text)
    signal cleared()

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    topPadding: 11
    bottomPadding: 11
    leftPadding: 40
    rightPadding: text !== "" ? 40 : 12
    topInset: 0
    bottomInset: 0
    focus: false
    placeholderText: hint
    placeholderTextColor: App.c.textTertiary
    color: App.c.text
    selectionColor: App.c.accentSoft
    selectedTextColor: App.c.text
    font: AppTypography.rowTitle(App.c).font
    verticalAlignment: TextInput.AlignVCenter
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    EnterKey.type: Qt.EnterKeySearch
    Material.accent: App.c.accent

    background: Rectangle {
        implicitHeight: 42
        radius: 8
        color: App.c.fill
        border.width: root.activeFocus ? 1.4 : 1
        border.color: root.activeFocus ? App.c.accent : App.c.divider

        AppIcon {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: "search"
            color: App.c.textTertiary
        }
    }

    AbstractButton {
        id: clearButton

        objectName: "clearButton"
        visible: root.text !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: App.l.text("searchClear")
        ToolTip.visible: hovered
        ToolTip.text: App.l.text("searchClear")
        ToolTip.delay: 500

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                width: 18
                height: 18
                name: "close"
                color: App.c.textTertiary
            }
        }

        onClicked: root.cleared()
    }

    onTextEdited: changed(text)
    onAccepted: submitted(text)
}
