import QtQuick
import QtQuick.Controls.Material
import Vexlo

// An icon button of the bulk bar with its tooltip and accessible name.
ToolButton {
    id: root
    font.capitalization: Font.MixedCase

    property string iconName
    property string tip
    property color tint: App.c.text

    contentItem: AppIcon { name: root.iconName; color: root.tint; width: 22; height: 22 }
    Accessible.name: tip
    ToolTip.text: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.delay: 600
}
