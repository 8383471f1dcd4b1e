import QtQuick
import Vexlo

// A count: nothing at all below 1, "999+" from 1000. `tone` is "accent" or "neutral" (a pill)
// or "text" (the bare number, in `accent` when `emphasised`).
//   UnreadBadge { count: folder.unread; tone: "neutral" }
Item {
    id: root

    property int count: 0
    property bool emphasised: false
    property string tone: "accent"

    readonly property string text: Widgets.badgeText(count)
    readonly property bool pill: tone !== "text"

    visible: text !== ""
    implicitWidth: !visible ? 0 : pill ? Math.max(26, label.implicitWidth + 14) : label.implicitWidth
    implicitHeight: !visible ? 0 : pill ? label.implicitHeight + 4 : label.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        visible: root.pill
        radius: height / 2
        color: root.tone === "neutral" ? App.c.badgeNeutral : App.c.accent
    }

    AppText {
        id: label

        anchors.centerIn: parent
        text: root.text
        textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(600)
                   .withLineHeight(root.pill ? 1.3 : 1.2)
                   .withColor(root.tone === "neutral" ? App.c.onBadgeNeutral
                              : root.tone === "text" ? (root.emphasised ? App.c.accent : App.c.textTertiary)
                              : App.c.onAccent)
    }
}
