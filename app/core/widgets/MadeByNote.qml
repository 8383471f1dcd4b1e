import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// The footer of the side rail: the update button while an update is offered, the maker's
// sentence, and the version line once the installed version is known.
//   update          the offered update (a value with `version`), or null
//   appVersion      the installed version ("" while unknown)
//   installStage    "idle", "downloading", "launching", "installing" or "failed"
//   installProgress the fraction downloaded, -1 while the size is unknown
// A tap on the idle or failed button emits runUpdate(update).
Column {
    id: root

    property var update: null
    property string appVersion: ""
    property string installStage: "idle"
    property real installProgress: -1

    signal runUpdate(var update)

    width: parent ? parent.width : implicitWidth
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 16
    spacing: 0

    UpdateButton {
        objectName: "updateButton"
        visible: root.update !== null && root.update !== undefined
        width: root.width - 32
    }

    Item {
        width: 1
        height: root.update ? 12 : 0
    }

    Text {
        objectName: "makerSentence"
        width: root.width - 32
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        text: Widgets.makerSpan(App.l, App.c.textSecondary)
        font: AppTypography.meta(App.c).font
        color: App.c.textTertiary
        lineHeightMode: Text.FixedHeight
        lineHeight: AppTypography.meta(App.c).size * 1.45
    }

    Item {
        width: 1
        height: root.appVersion !== "" ? 4 : 0
    }

    AppText {
        objectName: "versionLine"
        visible: root.appVersion !== ""
        width: root.width - 32
        text: visible ? Widgets.versionLine(App.l, root.appVersion) : ""
        textStyle: AppTypography.meta(App.c).withLineHeight(1.45)
    }

    component UpdateButton: AbstractButton {
        id: button

        readonly property bool busy: Widgets.isBusyStage(root.installStage)
        readonly property bool downloading: root.installStage === "downloading"

        implicitHeight: row.implicitHeight + 16
        hoverEnabled: !busy
        Accessible.role: Accessible.Button
        Accessible.name: label.text

        background: Rectangle {
            radius: 8
            color: App.c.accentSoft
            clip: true

            Ripple {
                clip: true
                anchors.fill: parent
                clipRadius: 8
                pressed: button.pressed && !button.busy
                anchor: button
                active: !button.busy && (button.down || button.visualFocus || button.hovered)
                color: App.c.pressed
            }

            // The download's progress along the bottom edge.
            Rectangle {
                objectName: "updateProgress"
                visible: button.downloading
                anchors.bottom: parent.bottom
                width: parent.width
                height: 3
                color: App.c.accentSoft

                Rectangle {
                    id: bar

                    property real sweep: 0

                    height: parent.height
                    color: App.c.accent
                    x: root.installProgress >= 0 ? 0 : parent.width * (sweep * 1.3 - 0.3)
                    width: root.installProgress >= 0
                           ? parent.width * Math.min(1, root.installProgress) : parent.width * 0.3

                    NumberAnimation on sweep {
                        running: button.downloading && root.installProgress < 0
                        from: 0
                        to: 1
                        duration: 1400
                        loops: Animation.Infinite
                    }
                }
            }
        }

        contentItem: Item {
            implicitHeight: row.implicitHeight

            Row {
                id: row

                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    name: button.busy ? "download" : "refresh"
                    color: App.c.accent
                }

                AppText {
                    id: label

                    width: button.width - 24 - 18 - 8
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: Widgets.updateLabel(App.l, root.installStage, root.installProgress,
                                              root.update ? String(root.update.version) : "")
                    textStyle: AppTypography.meta(App.c).withWeight(700).withColor(App.c.accent)
                }
            }
        }

        onClicked: {
            if (!busy)
                root.runUpdate(root.update);
        }
    }
}
