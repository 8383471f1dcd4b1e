import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One package of the catalogue: title (and "Popular"), the headline price with its period,
// the yearly price when both exist, the disk and mailbox lines and the "Order" button. The
// whole card orders, like its button. `card` is what PackagesView::card gives.
//   PackageCard { card: ...; onOrder: ... }
Rectangle {
    id: root

    property var card: ({})
    property bool enabledOrder: true

    signal order()

    objectName: "packageCard"
    implicitWidth: 300
    implicitHeight: 236
    radius: 12
    color: card.popular ? App.c.surfaceRaised : App.c.surface
    border.width: card.popular ? 1.5 : 1
    border.color: card.popular ? App.c.accent : App.c.divider

    TapHandler {
        enabled: root.enabledOrder
        onTapped: root.order()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppText {
                objectName: "packageTitle"
                Layout.fillWidth: true
                maximumLineCount: 1
                elide: Text.ElideRight
                text: root.card.title !== undefined ? root.card.title : ""
                textStyle: AppTypography.rowTitle(App.c).withWeight(700)
            }
            Rectangle {
                objectName: "popularBadge"
                visible: root.card.popular === true
                implicitWidth: badge.implicitWidth + 14
                implicitHeight: badge.implicitHeight + 6
                radius: height / 2
                color: App.c.accentSoft
                AppText {
                    id: badge

                    anchors.centerIn: parent
                    text: App.l.text("packagesPopular")
                    textStyle: AppTypography.meta(App.c).withWeight(600)
                    color: App.c.accent
                }
            }
        }

        AppText {
            objectName: "packageHeadline"
            Layout.fillWidth: true
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 10
            text: (root.card.headline !== undefined ? root.card.headline : "")
                  + (root.card.headlineSuffix !== undefined ? root.card.headlineSuffix : "")
            textStyle: AppTypography.screenTitle(App.c).withSize(26).withWeight(800)
        }
        AppText {
            objectName: "packageSecond"
            Layout.fillWidth: true
            text: root.card.second !== undefined ? root.card.second : " "
            textStyle: AppTypography.meta(App.c)
        }

        AppDivider { Layout.fillWidth: true }

        RowLayout {
            objectName: "packageDisk"
            visible: root.card.disk !== undefined && root.card.disk !== ""
            spacing: 8
            AppIcon { name: "storage"; color: App.c.textTertiary; Layout.preferredWidth: 18; Layout.preferredHeight: 18 }
            AppText {
                text: root.card.disk !== undefined ? root.card.disk : ""
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }
        RowLayout {
            spacing: 8
            AppIcon { name: "inbox"; color: App.c.textTertiary; Layout.preferredWidth: 18; Layout.preferredHeight: 18 }
            AppText {
                objectName: "packageMailboxes"
                text: root.card.mailboxes !== undefined ? root.card.mailboxes : ""
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }

        Item { Layout.fillHeight: true }

        Loader {
            Layout.fillWidth: true
            sourceComponent: root.card.popular === true ? filled : outlined
        }
    }

    Component {
        id: filled

        PrimaryButton {
            objectName: "orderButton"
            enabled: root.enabledOrder
            label: App.l.text("packagesOrder")
            onClicked: root.order()
        }
    }

    Component {
        id: outlined

        SecondaryButton {
            objectName: "orderButton"
            enabled: root.enabledOrder
            label: App.l.text("packagesOrder")
            onClicked: root.order()
        }
    }
}
