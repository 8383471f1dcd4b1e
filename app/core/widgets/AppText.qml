import QtQuick
import Vexlo

// Text in one of the named styles of AppTypography, always shown as plain text.
//   AppText { text: subject; textStyle: AppTypography.rowTitle(App.c) }
Text {
    property var textStyle: AppTypography.body(App.c)

    font: textStyle.font
    color: textStyle.hasColor ? textStyle.color : App.c.text
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? textStyle.lineHeightPx : 1.0
    textFormat: Text.PlainText
}
