import QtQuick
import Vexlo

// A full-width message in a tinted box; `tone` is "danger", "warning" or "info". Assistive
// technology announces its text when it appears or changes.
//   ErrorBanner { message: error.message; tone: "danger" }
Rectangle {
    id: root

    property string message
    property string tone: "danger"

    readonly property var look: {
        const c = App.c;
        if (tone === "warning")
            return { icon: "warning", iconColor: c.warning, textColor: c.textSecondary,
                     background: c.fill, outline: c.divider };
        if (tone === "info")
            return { icon: "info", iconColor: c.textSecondary, textColor: c.textSecondary,
                     background: c.fill, outline: c.divider };
        return { icon: "error", iconColor: c.danger, textColor: c.danger, background: c.dangerSoft,
                 outline: Qt.rgba(c.danger.r, c.danger.g, c.danger.b, 0.35) };
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: Math.max(icon.height, text.implicitHeight) + 24
    radius: 8
    color: look.background
    border.width: 1
    border.color: look.outline

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    AppIcon {
        id: icon

        x: 12
        y: 12 + Math.max(0, (text.firstLineHeight - height) / 2)
        width: 18
        height: 18
        name: root.look.icon
        color: root.look.iconColor
    }

    AppText {
        id: text

        readonly property real firstLineHeight: textStyle.lineHeightPx

        x: icon.x + icon.width + 12
        y: 12
        width: root.width - x - 12
        text: root.message
        wrapMode: Text.Wrap
        textStyle: AppTypography.rowSubtitle(App.c).withSize(13.5).withColor(root.look.textColor)
    }
}
