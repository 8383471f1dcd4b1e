import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The app bar of a settings page: a back arrow and the page's title on the background colour.
//   header: SettingsPageBar { title: App.l.text("secTitle"); onBack: page.StackView.view.pop() }
ToolBar {
    id: bar

    property string title

    signal back()

    font.capitalization: Font.MixedCase
    Material.background: App.c.background
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        ToolButton {
            objectName: "backButton"
            font.capitalization: Font.MixedCase
            contentItem: AppIcon { name: "arrow_back"; color: App.c.text; width: 24; height: 24 }
            onClicked: bar.back()
        }
        AppText {
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: bar.title
            textStyle: AppTypography.navTitle(App.c)
        }
    }
}
