import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The account at the top of the settings hub: the profile photo with a camera badge that says
// it can be changed, the account's name and address beside it. A tap on the photo opens the
// photo sheet: a new photo from a picture file, or the removal of the photo shown. While a
// change runs the photo is dimmed under a spinner and takes no taps.
//   AccountCard {}
Item {
    id: root

    objectName: "accountCard"

    AccountCardModel {
        id: card

        app: App
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout

        x: 20
        y: 12
        width: root.width - 40
        spacing: 14

        Item {
            id: photo

            objectName: "accountPhoto"
            implicitWidth: 44
            implicitHeight: 44
            Accessible.role: Accessible.Button
            Accessible.name: App.l.text("morePhotoTitle")

            Avatar {
                anchors.fill: parent
                size: 44
                opacity: card.busy ? 0.5 : 1
                name: card.label === "" ? "?" : card.label
                seed: card.address === "" ? "?" : card.address
                photo: card.photo === undefined ? null : card.photo
            }
            BusyIndicator {
                objectName: "photoBusy"
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: card.busy
                running: card.busy
                Material.accent: App.c.accent
            }
            // The camera badge on the lower right corner.
            Rectangle {
                x: parent.width - width + 3
                y: parent.height - height + 3
                width: 20
                height: 20
                radius: 10
                color: App.c.accent
                border.width: 2
                border.color: App.c.surface

                AppIcon {
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    name: "photo_camera"
                    color: App.c.onAccent
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: !card.busy
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.show(card.hasPhoto)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AppText {
                objectName: "accountLabel"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: card.label === "" ? "—" : card.label
                textStyle: AppTypography.rowTitle(App.c).withSize(16).withWeight(Font.DemiBold)
            }
            AppText {
                objectName: "accountAddress"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                text: card.address
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }
    }

    // Where a new photo comes from, or the removal of the one shown. This desktop has no camera
    // capture, so a new photo always comes from a picture file.
    BottomSheet {
        id: sheet

        property bool photoShown: false

        function show(shown) {
            photoShown = shown;
            open();
        }

        objectName: "photoSheet"

        AppText {
            x: 20
            width: parent.width - 40
            topPadding: 14
            text: App.l.text("morePhotoTitle")
            textStyle: AppTypography.screenTitle(App.c)
        }
        AppText {
            x: 20
            width: parent.width - 40
            topPadding: 6
            wrapMode: Text.Wrap
            text: App.l.text("morePhotoHint")
            textStyle: AppTypography.rowSubtitle(App.c)
        }
        Item { width: 1; height: 20 }
        // The tiles share the width.
        Row {
            id: tiles

            readonly property real tile: width / (sheet.photoShown ? 2 : 1)

            width: parent.width

            SheetOption {
                objectName: "sheetGallery"
                width: tiles.tile
                icon: "photo_library"
                label: App.l.text("moreGallery")
                onTapped: {
                    sheet.close();
                    card.choosePhoto();
                }
            }
            SheetOption {
                objectName: "sheetRemove"
                width: tiles.tile
                visible: sheet.photoShown
                icon: "delete"
                label: App.l.text("moreRemovePhoto")
                destructive: true
                onTapped: {
                    sheet.close();
                    card.removePhoto();
                }
            }
        }
    }
}
