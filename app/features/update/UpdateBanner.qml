import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// Tells the user that a newer build is ready and lets them install it, put it aside, follow
// the download and retry after a failure. Sits above every screen at its own height; takes no
// space at all while nothing is offered or the offered build was put aside.
//   update          the offered update (a DesktopUpdate), or undefined
//   installStage    "idle", "downloading", "launching", "installing" or "failed"
//   installProgress the fraction downloaded, -1 while the size is unknown
// All three follow the application; a screen places the banner without setting them.
Item {
    id: root

    property var update: App.desktopUpdate
    property string installStage: App.updateInstall.stage
    property real installProgress: App.updateInstall.progress

    // The build the user put aside; in memory only, so it shows again after a restart.
    property var _dismissedBuild: null

    readonly property bool offered: update !== undefined && update !== null
    readonly property bool shown: offered && _dismissedBuild !== update.build
    readonly property bool canDismiss: installStage === "idle" || installStage === "failed"

    function dismiss() {
        if (offered)
            _dismissedBuild = update.build;
    }

    function install() {
        if (offered)
            App.runUpdate(update);
    }

    function subtitle() {
        switch (installStage) {
        case "downloading": return App.l.text("updateBannerDownloading");
        case "launching": return App.l.text("updateBannerLaunching");
        case "installing": return App.l.text("updateBannerInstalling");
        case "failed": return App.l.text("updateBannerFailed");
        }
        return App.l.withValue("updateBannerIdle", offered ? String(update.version) : "");
    }

    objectName: "updateBanner"
    width: parent ? parent.width : implicitWidth
    implicitWidth: 492
    implicitHeight: shown ? card.y + card.height : 0
    visible: shown
    clip: true

    Rectangle {
        anchors.fill: parent
        color: App.c.background
    }

    SoftShadow {
        anchors.fill: card
        anchors.margins: -reach
        color: Qt.rgba(App.c.shadow.r, App.c.shadow.g, App.c.shadow.b, 0.45)
        radius: card.radius
        blurRadius: 10
        offsetY: 4
    }

    Rectangle {
        id: card

        objectName: "updateCard"
        x: Math.round((root.width - width) / 2)
        y: 16
        width: Math.max(0, Math.min(460, root.width - 32))
        height: content.implicitHeight + 24
        radius: 12
        color: App.c.surface
        border.width: 1
        border.color: Qt.rgba(App.c.accent.r, App.c.accent.g, App.c.accent.b, 0.28)

        Accessible.role: Accessible.AlertMessage
        Accessible.name: title.text + ". " + subtitleText.text

        Column {
            id: content

            x: 12
            y: 12
            width: card.width - 24
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(disc.height, texts.implicitHeight, close.visible ? close.height : 0)

                CtaFill {
                    id: disc

                    width: 40
                    height: 40
                    radius: 20

                    AppIcon {
                        anchors.centerIn: parent
                        width: 19
                        height: 19
                        name: "download"
                        color: "#0A1616"
                    }
                }

                Column {
                    id: texts

                    x: disc.width + 12
                    width: parent.width - x - (close.visible ? close.width + 4 : 0)
                    spacing: 2

                    AppText {
                        id: title

                        objectName: "updateTitle"
                        width: parent.width
                        text: App.l.text("updateBannerTitle")
                        elide: Text.ElideRight
                        textStyle: AppTypography.navTitle(App.c).withSize(15)
                    }

                    AppText {
                        id: subtitleText

                        objectName: "updateSubtitle"
                        width: parent.width
                        text: root.subtitle()
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textStyle: AppTypography.rowSubtitle(App.c)
                    }
                }

                AbstractButton {
                    id: close

                    objectName: "updateClose"
                    anchors.right: parent.right
                    visible: root.canDismiss
                    padding: 2
                    implicitWidth: 22
                    implicitHeight: 22
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: App.l.text("updateBannerLater")

                    background: Ripple {
                        clip: true
                        clipRadius: width / 2
                        pressed: close.pressed
                        anchor: close
                        active: close.down || close.visualFocus || close.hovered
                        color: App.c.pressed
                    }

                    contentItem: AppIcon {
                        width: 18
                        height: 18
                        name: "close"
                        color: App.c.textTertiary
                    }

                    onClicked: root.dismiss()
                }
            }

            Item {
                id: progress

                objectName: "updateProgress"
                readonly property bool indeterminate: root.installProgress < 0
                readonly property real value: Math.max(0, Math.min(1, root.installProgress))

                visible: root.installStage === "downloading"
                width: parent.width
                height: 5

                Rectangle {
                    id: track

                    anchors.fill: parent
                    radius: 4
                    color: App.c.fill
                    clip: true

                    Rectangle {
                        id: bar

                        property real sweep: 0

                        height: parent.height
                        radius: 4
                        color: App.c.accent
                        x: progress.indeterminate ? track.width * (sweep * 1.4 - 0.4) : 0
                        width: track.width * (progress.indeterminate ? 0.4 : progress.value)

                        NumberAnimation on sweep {
                            running: progress.visible && progress.indeterminate && !App.reduceMotion
                            from: 0
                            to: 1
                            duration: 1200
                            loops: Animation.Infinite
                        }
                    }
                }
            }

            Row {
                id: actions

                visible: root.canDismiss
                anchors.right: parent.right
                spacing: 8

                AbstractButton {
                    id: later

                    objectName: "updateLater"
                    visible: root.installStage === "idle"
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 8
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: App.l.text("updateBannerLater")

                    background: Ripple {
                        clip: true
                        clipRadius: 8
                        pressed: later.pressed
                        anchor: later
                        active: later.down || later.visualFocus || later.hovered
                        color: App.c.pressed
                    }

                    contentItem: AppText {
                        text: App.l.text("updateBannerLater")
                        textStyle: AppTypography.button(App.c.textSecondary).withSize(13.5)
                    }

                    onClicked: root.dismiss()
                }

                GradientPill {
                    objectName: "updateInstall"
                    visible: root.installStage === "idle"
                    label: App.l.text("updateBannerInstall")
                    onClicked: root.install()
                }

                GradientPill {
                    objectName: "updateRetry"
                    visible: root.installStage === "failed"
                    label: App.l.text("updateBannerRetry")
                    onClicked: root.install()
                }
            }
        }
    }

    // The banner's small call-to-action: a pill on the gradient.
    component GradientPill: AbstractButton {
        id: pill

        property string label

        padding: 0
        leftPadding: 16
        rightPadding: 16
        topPadding: 8
        bottomPadding: 8
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: label

        background: CtaFill {
            radius: 20

            Ripple {
                clip: true
                anchors.fill: parent
                clipRadius: 20
                pressed: pill.pressed
                anchor: pill
                active: pill.down || pill.visualFocus || pill.hovered
                color: App.c.pressed
            }
        }

        contentItem: AppText {
            text: pill.label
            textStyle: AppTypography.button("#0A1616").withSize(13.5).withWeight(700)
        }
    }
}
