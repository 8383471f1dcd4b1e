import QtQuick
import QtQuick.Layouts
import Vexlo

// How much of the mailbox's storage is used: "Storage used" with the amount (and the limit) on
// the right, and a thin bar under them while the storage is limited. It takes no room at all
// when the statistics carry no quota. Shown by the settings hub and the profile.
//   StorageRow {}
Item {
    id: root

    objectName: "storageRow"

    StorageRowModel {
        id: storage

        app: App
    }

    visible: storage.shown
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: visible ? content.implicitHeight + 24 : 0

    ColumnLayout {
        id: content

        x: 20
        y: 12
        width: root.width - 40
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            AppText {
                text: App.l.text("moreStorageUsed")
                textStyle: AppTypography.menuRow(App.c, false)
            }
            AppText {
                objectName: "storageText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                text: storage.text
                textStyle: AppTypography.meta(App.c).withColor(App.c.textSecondary)
            }
        }

        Rectangle {
            objectName: "storageBar"
            Layout.fillWidth: true
            visible: storage.bar
            implicitHeight: 3
            radius: 1.5
            color: App.c.fill

            Rectangle {
                objectName: "storageFill"
                width: parent.width * storage.ratio
                height: parent.height
                radius: 1.5
                color: storage.tone === "danger" ? App.c.danger
                       : storage.tone === "warning" ? App.c.warning : App.c.accent
            }
        }
    }
}
