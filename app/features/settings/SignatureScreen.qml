import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The signature designer: the one signature that compose adds to new mail, edited from a
// template with a live preview or as plain text. From a width of 900 the controls and the
// preview stand side by side, below it the preview comes first. Its own app bar carries Delete
// and Save; the back arrow asks to close it (closeRequested()). While the stored signature is
// read it shows a spinner, and when it cannot be read the failure with a retry.
//   SignatureScreen { onCloseRequested: pages.pop() }
Page {
    id: screen

    objectName: "signatureScreen"

    // The account whose signature it designs (see PageOwners).
    property string owner: App.ownerKey()

    signal closeRequested()

    readonly property alias form: designer

    background: Rectangle { color: App.c.background }

    SignatureDesigner {
        id: designer

        app: App
        owner: screen.owner
    }

    header: ToolBar {
        Material.background: App.c.background
        Material.elevation: 0

        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 4

            ToolButton {
                objectName: "signatureBack"
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                icon.color: App.c.text
                onClicked: screen.closeRequested()
            }
            AppText {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: App.l.text("sigTitle")
                textStyle: AppTypography.navTitle(App.c)
            }
            ToolButton {
                objectName: "deleteSignature"
                visible: designer.hasCurrent
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/delete.svg"
                icon.color: App.c.danger
                ToolTip.visible: hovered
                ToolTip.text: App.l.text("sigDelete")
                onClicked: if (!designer.saving) confirm.open()
            }
            BusyIndicator {
                objectName: "savingSpinner"
                visible: designer.saving
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                padding: 0
                Material.accent: App.c.accent
            }
            // Nothing to save until the stored signature has been read.
            Button {
                objectName: "saveSignature"
                visible: designer.primed && !designer.saving
                flat: true
                text: App.l.text("sigSave")
                font.capitalization: Font.MixedCase
                font.weight: Font.Bold
                Material.foreground: App.c.accent
                onClicked: designer.save()
            }
        }
    }

    BusyIndicator {
        objectName: "signatureLoading"
        anchors.centerIn: parent
        visible: designer.loading
        running: visible
        Material.accent: App.c.accent
    }

    // The signatures could not be read: the form stays closed, so that a save can never put a
    // second signature beside the stored one.
    Loader {
        anchors.fill: parent
        active: designer.loadError !== undefined
        sourceComponent: ErrorState {
            objectName: "signatureLoadError"
            error: designer.loadError === undefined ? null : designer.loadError
            onRetry: designer.retryLoad()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: designer.primed
        spacing: 0

        FilterControl {
            objectName: "modeSwitch"
            Layout.fillWidth: true
            options: [true, false]
            value: designer.templateMode
            labelOf: (option) => App.l.text(option ? "sigModeTemplate" : "sigModePlain")
            onChanged: (option) => designer.templateMode = option
        }

        // Both editors stay, each with its own contents; the mode only says which one shows.
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: designer.templateMode ? 0 : 1

            Item {
                id: templateEditor

                objectName: "templateEditor"
                readonly property bool wide: width >= 900

                Loader {
                    anchors.fill: parent
                    sourceComponent: templateEditor.wide ? sideBySide : oneList
                }
            }

            Flickable {
                id: plainScroll

                objectName: "plainEditorScroll"
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                // Fills the page, so it always shows more than ten lines, and grows with its
                // text; the page scrolls to the cursor.
                TextArea.flickable: TextArea {
                    id: plainEditor

                    objectName: "plainEditor"
                    padding: 16
                    background: null
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 15
                    color: App.c.text
                    placeholderText: App.l.text("sigPlainHint")
                    placeholderTextColor: App.c.textTertiary
                    selectionColor: App.c.accent
                    text: designer.plainText
                    onTextChanged: designer.plainText = text
                }
            }
        }
    }

    Component {
        id: sideBySide

        Row {
            Flickable {
                objectName: "controlsScroll"
                width: Math.round(parent.width * 5 / 11)
                height: parent.height
                contentHeight: wideControls.height + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                SignatureControls {
                    id: wideControls

                    x: 20
                    y: 8
                    width: parent.width - 40
                    form: designer
                    onLogoSheetWanted: logoSheet.open()
                }
            }
            Flickable {
                objectName: "previewScroll"
                width: parent.width - Math.round(parent.width * 5 / 11)
                height: parent.height
                contentHeight: widePreview.height + 48
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                SignaturePreviewPanel {
                    id: widePreview

                    x: 20
                    y: 24
                    width: parent.width - 40
                    form: designer
                }
            }
        }
    }

    Component {
        id: oneList

        Flickable {
            contentHeight: column.height + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column

                x: 16
                y: 16
                width: parent.width - 32

                SignaturePreviewPanel {
                    width: parent.width
                    form: designer
                }
                Item { width: 1; height: 24 }
                SignatureControls {
                    width: parent.width
                    form: designer
                    onLogoSheetWanted: logoSheet.open()
                }
            }
        }
    }

    Dialog {
        id: confirm

        objectName: "deleteDialog"
        anchors.centerIn: Overlay.overlay
        width: 360
        Material.theme: App.appTheme.materialTheme
        Material.background: App.c.surfaceRaised
        Overlay.modal: Scrim {}
        margins: 24
        modal: true

        header: AppText {
            topPadding: 24
            leftPadding: 24
            rightPadding: 24
            bottomPadding: 8
            wrapMode: Text.Wrap
            text: App.l.text("sigDeleteTitle")
            textStyle: AppTypography.sectionTitle(App.c)
        }

        contentItem: AppText {
            wrapMode: Text.Wrap
            text: App.l.text("sigDeleteText")
        }

        footer: Row {
            layoutDirection: Qt.RightToLeft
            rightPadding: 16
            bottomPadding: 12
            spacing: 8

            Button {
                objectName: "deleteConfirm"
                flat: true
                text: App.l.text("sigDelete")
                font.capitalization: Font.MixedCase
                Material.foreground: App.c.danger
                onClicked: confirm.accept()
            }
            Button {
                objectName: "deleteCancel"
                flat: true
                text: App.l.text("sigCancel")
                font.capitalization: Font.MixedCase
                onClicked: confirm.reject()
            }
        }

        onAccepted: designer.deleteSignature()
    }

    // Where the logo comes from, or its removal. On the desktop the gallery and a file both
    // open the file panel for images.
    Popup {
        id: logoSheet

        objectName: "logoSheet"
        parent: Overlay.overlay
        modal: true
        Overlay.modal: Scrim {}
        width: parent ? Math.min(parent.width, 560) : 360
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height : 0
        padding: 0
        topPadding: 8
        bottomPadding: 24

        background: Rectangle {
            color: App.c.surfaceRaised
            radius: 16
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }
        }

        contentItem: Column {
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 4
                radius: 2
                color: App.c.divider
            }
            AppText {
                x: 20
                topPadding: 14
                text: App.l.text("sigLogo")
                textStyle: AppTypography.screenTitle(App.c)
            }
            Item { width: 1; height: 20 }
            // The tiles share the width.
            Row {
                id: tiles

                readonly property real tile: width / (designer.hasLogo ? 3 : 2)

                width: parent.width

                SheetOption {
                    objectName: "sheetGallery"
                    width: tiles.tile
                    icon: "photo_library"
                    label: App.l.text("sigGallery")
                    onTapped: { logoSheet.close(); designer.chooseLogo(); }
                }
                SheetOption {
                    objectName: "sheetFile"
                    width: tiles.tile
                    icon: "attach_file"
                    label: App.l.text("sigAddFile")
                    onTapped: { logoSheet.close(); designer.chooseLogo(); }
                }
                SheetOption {
                    objectName: "sheetRemove"
                    width: tiles.tile
                    visible: designer.hasLogo
                    icon: "close"
                    label: App.l.text("sigRemoveLogo")
                    destructive: true
                    onTapped: { logoSheet.close(); designer.removeLogo(); }
                }
            }
        }
    }
}
