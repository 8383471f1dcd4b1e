import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tooltip of the control it is declared in, in the style's look, whose text is always plain
// text: a name from a server shows as written, never read as markup. It shows while `shown`
// holds; a press anywhere, on its own control too, hides it until `shown` turns false and true
// again, so that no tooltip stays behind the click that opened a menu, a picker or a page.
//   ToolButton { id: more; PlainToolTip { shown: more.hovered; text: board.name } }
ToolTip {
    id: root

    property bool shown: false

    visible: shown && text !== ""
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside | Popup.CloseOnReleaseOutside

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        wrapMode: Text.Wrap
        color: root.Material.foreground
    }
}
