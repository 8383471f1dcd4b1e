import QtQuick

// A text of the signature preview: plain text at `size` scaled by `k`, line height 1.3, in the
// preview's font, as wide as it needs up to `avail`, where it wraps (or, with `oneLine`, ends
// with an ellipsis). `naturalWidth` is its width on one line, whatever width it is given.
Text {
    id: root

    property real size: 13
    property real k: 1
    property string family: ""
    property real avail: Number.POSITIVE_INFINITY
    property bool bold: false
    property bool oneLine: false
    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 1 + leftPadding + rightPadding

    width: Math.max(0, Math.min(naturalWidth, avail))
    textFormat: Text.PlainText
    color: "#0B1F17"
    font.pixelSize: Math.max(1, Math.round(size * k))
    font.family: family !== "" ? family : Qt.application.font.family
    font.weight: bold ? Font.Bold : Font.Normal
    font.capitalization: Font.MixedCase
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1.3
    wrapMode: oneLine ? Text.NoWrap : Text.Wrap
    maximumLineCount: oneLine ? 1 : undefined
    elide: oneLine ? Text.ElideRight : Text.ElideNone

    TextMetrics {
        id: metrics

        font: root.font
        text: root.text
    }
}
