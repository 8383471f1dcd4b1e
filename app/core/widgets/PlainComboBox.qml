import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A combo box in the style's look whose entries are always plain text, in the field and in
// its list: a name from a server shows as written, never read as markup. Takes a list of
// texts or a model with `textRole`, as the style's combo box does.
//   PlainComboBox { model: domains; onActivated: (index) => choose(textAt(index)) }
ComboBox {
    id: root

    delegate: MenuItem {
        id: entry

        required property var model
        required property int index

        width: ListView.view.width
        text: root.textRole ? (Array.isArray(root.model) ? model.modelData[root.textRole] : model[root.textRole])
                            : model.modelData
        Material.foreground: root.currentIndex === index ? ListView.view.contentItem.Material.accent
                                                         : ListView.view.contentItem.Material.foreground
        highlighted: root.highlightedIndex === index
        hoverEnabled: root.hoverEnabled
        contentItem: Text {
            text: entry.text
            textFormat: Text.PlainText
            font: entry.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
        }
    }
}
