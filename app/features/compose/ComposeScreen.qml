import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The one screen in which a message is written: new mail, reply, reply to all, forward, a
// reopened draft, an edited scheduled message or one taken back by Undo. It shows the address
// rows, subject, attachments, body, the signature and the quoted message, and leaves by Send,
// Send later, or the close control, which asks what to do with a changed message.
//   ComposeScreen { args: composeArgs }
//
// `filePicker` makes the file dialog: anything with `selectedFiles`, `open()` and the signals
// `accepted` and `rejected` (tests give one that answers at once). The screen closes itself
// (its StackView's pop, or `closeAction` when given).
Rectangle {
    id: screen

    // The palette's Material settings wherever the screen is shown: a cursor and a focus line
    // in the accent, never the style's own pink.
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent

    property var args
    // The form stays with the mailbox it was opened in when another one becomes active, and
    // closes when that mailbox's session ends (see PageOwners).
    readonly property bool ownerStays: true
    // The mailbox the form acts for (a PageOwner key).
    property string owner: App.composeOwnerKey(args)
    property var closeAction: null
    property Component filePicker: Qt.createComponent(Qt.resolvedUrl("ComposeFilePanel.qml"))

    readonly property alias form: composeForm
    readonly property var v: composeForm.view
    property bool filled: false
    property bool showBcc: false
    property bool closing: false

    objectName: "composeScreen"
    color: App.c.background

    // The same form, made again over what is left when a page under it closes (see PageOwners).
    function ownerRestack() {
        return { page: Qt.resolvedUrl("ComposeScreen.qml"), properties: { args: screen.args, owner: screen.owner } }
    }

    function close() {
        if (closing)
            return
        closing = true
        if (closeAction)
            closeAction()
        else if (StackView.view)
            StackView.view.pop()
    }

    // Every way of leaving comes here: it closes at once or asks first.
    function tryLeave() {
        const question = composeForm.leaveQuestion()
        if (question === "")
            close()
        else
            leaveSheet.ask(question)
    }

    function takeFocus() {
        screen.forceActiveFocus()
    }

    function fill() {
        const view = composeForm.view
        if (filled || !composeForm.controller || view.loading || view.loadError)
            return
        filled = true
        subject.text = view.subject
        body.text = view.text
        showBcc = view.hasBcc
        if (view.hasTo)
            Qt.callLater(() => body.forceActiveFocus())
    }

    function pickFiles() {
        const picker = filePicker ? filePicker.createObject(screen) : null
        if (!picker) {
            composeForm.pickerFailed()
            return
        }
        picker.accepted.connect(() => {
            composeForm.addFiles(picker.selectedFiles)
            picker.destroy()
        })
        picker.rejected.connect(() => picker.destroy())
        picker.open()
    }

    ComposeScreenModel {
        id: composeForm

        app: App
        args: screen.args
        owner: screen.owner
        onCloseRequested: screen.close()
        onBodyFilled: (text) => { if (screen.filled) body.text = text }
        onViewChanged: screen.fill()
        onStartedChanged: screen.fill()
    }

    Keys.onEscapePressed: screen.tryLeave()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The app bar.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: App.c.background

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 8
                spacing: 4

                ToolButton {
                    objectName: "composeClose"
                    icon.source: "qrc:/Vexlo/assets/icons/close.svg"
                    icon.color: App.c.text
                    onClicked: screen.tryLeave()
                }
                AppText {
                    objectName: "composeTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: screen.v.title
                    textStyle: AppTypography.navTitle(App.c)
                }
                ToolButton {
                    objectName: "compose-schedule"
                    enabled: screen.v.scheduleEnabled === true && !composeForm.busy
                    icon.source: "qrc:/Vexlo/assets/icons/schedule.svg"
                    icon.color: enabled ? App.c.text : App.c.textTertiary
                    ToolTip.visible: hovered
                    ToolTip.text: App.l.text("composeSendLater")
                    Accessible.name: App.l.text("composeSendLater")
                    onClicked: {
                        screen.takeFocus()
                        if (composeForm.beginSchedule())
                            sendLater.showFor(composeForm.scheduleTarget, undefined)
                    }
                }
                Item {
                    Layout.preferredWidth: Math.max(sendButton.implicitWidth, 48)
                    Layout.preferredHeight: 40

                    BusyIndicator {
                        objectName: "sendProgress"
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        padding: 0
                        visible: screen.v.sendBusy === true
                        running: visible
                    }
                    Button {
                        id: sendButton

                        objectName: "composeSend"
                        anchors.centerIn: parent
                        visible: screen.v.sendBusy !== true
                        flat: true
                        enabled: screen.v.sendEnabled === true
                        text: App.l.text("composeSend")
                        font.capitalization: Font.MixedCase
                        font.bold: true
                        Material.foreground: screen.v.canSend ? App.c.accent : App.c.textTertiary
                        onClicked: {
                            screen.takeFocus()
                            composeForm.send()
                        }
                    }
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: screen.v.loading ? skeleton : screen.v.loadError ? failure : formView
        }
    }

    Component {
        id: skeleton
        RowsSkeleton { objectName: "composeSkeleton"; count: 5 }
    }

    Component {
        id: failure
        ErrorState {
            objectName: "composeLoadError"
            error: screen.v.loadError
            onRetry: composeForm.retryLoad()
        }
    }

    Component {
        id: formView

        Flickable {
            id: flick

            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 56
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column

                width: flick.width
                spacing: 0

                Item {
                    visible: screen.v.notice === true
                    width: parent.width
                    height: visible ? notice.height + 16 : 0
                    ErrorBanner {
                        id: notice
                        objectName: "scheduledNotice"
                        x: 16
                        y: 8
                        width: parent.width - 32
                        tone: "info"
                        message: App.l.text("composeScheduledNotice")
                    }
                }

                Item {
                    visible: screen.v.error !== undefined && screen.v.error !== ""
                    width: parent.width
                    height: visible ? errorBanner.height + 16 : 0
                    ErrorBanner {
                        id: errorBanner
                        objectName: "composeError"
                        x: 16
                        y: 8
                        width: parent.width - 32
                        tone: "danger"
                        message: screen.v.error ?? ""
                    }
                }

                RecipientField {
                    id: toField
                    objectName: "toField"
                    label: App.l.text("composeTo")
                    field: "to"
                    controller: composeForm.controller
                    trailing: Button {
                        objectName: "ccToggle"
                        flat: true
                        Material.foreground: App.c.accent
                        font.capitalization: Font.MixedCase
                        text: screen.v.showCc ? App.l.text("composeHideCc") : App.l.text("composeCc")
                        onClicked: {
                            if (screen.v.showCc)
                                screen.showBcc = false
                            composeForm.controller.toggleCc()
                        }
                    }
                }

                RecipientField {
                    objectName: "ccField"
                    visible: screen.v.showCc === true
                    label: App.l.text("composeCc")
                    field: "cc"
                    controller: composeForm.controller
                    trailing: Button {
                        objectName: "bccToggle"
                        flat: true
                        Material.foreground: App.c.accent
                        font.capitalization: Font.MixedCase
                        text: screen.showBcc ? App.l.text("composeHideBcc") : App.l.text("composeBccToggle")
                        onClicked: screen.showBcc = !screen.showBcc
                    }
                }

                RecipientField {
                    objectName: "bccField"
                    visible: screen.v.showCc === true && screen.showBcc
                    label: App.l.text("composeBcc")
                    field: "bcc"
                    controller: composeForm.controller
                }

                RowLayout {
                    width: parent.width
                    spacing: 0

                    TextField {
                        id: subjectInput

                        objectName: "subjectInput"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        background: null
                        placeholderText: App.l.text("composeSubject")
                        placeholderTextColor: App.c.textTertiary
                        color: App.c.text
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        text: subject.text
                        onTextEdited: {
                            subject.text = text
                            composeForm.controller.setSubject(text)
                        }
                        onAccepted: bodyInput.forceActiveFocus()
                    }
                    ToolButton {
                        objectName: "attachButton"
                        enabled: screen.v.attachEnabled === true
                        icon.source: "qrc:/Vexlo/assets/icons/attach_file.svg"
                        icon.color: App.c.textSecondary
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("composeAddAttachment")
                        Accessible.name: App.l.text("composeAddAttachment")
                        onClicked: screen.pickFiles()
                    }
                }

                AppDivider { width: parent.width }

                Repeater {
                    model: screen.v.attachments ?? []

                    RowLayout {
                        required property var modelData
                        required property int index

                        objectName: "attachmentRow"
                        width: column.width
                        height: 52
                        spacing: 10

                        AppIcon {
                            Layout.leftMargin: 16
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 22
                            name: "insert_drive_file"
                            color: App.c.textSecondary
                        }
                        Column {
                            Layout.fillWidth: true
                            AppText {
                                objectName: "attachmentName"
                                width: parent.width
                                elide: Text.ElideRight
                                text: modelData.name
                                textStyle: AppTypography.rowTitle(App.c).withSize(14).withWeight(600)
                            }
                            AppText {
                                objectName: "attachmentSize"
                                text: modelData.size
                                textStyle: AppTypography.rowSubtitle(App.c)
                            }
                        }
                        ToolButton {
                            objectName: "removeAttachment"
                            Layout.rightMargin: 8
                            icon.source: "qrc:/Vexlo/assets/icons/close.svg"
                            icon.color: App.c.textSecondary
                            ToolTip.visible: hovered
                            ToolTip.text: App.l.text("composeRemoveAttachment")
                            Accessible.name: App.l.text("composeRemoveAttachment")
                            onClicked: composeForm.controller.removeAttachment(index)
                        }
                    }
                }

                TextArea {
                    id: bodyInput

                    objectName: "bodyInput"
                    width: parent.width
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 14
                    background: null
                    wrapMode: TextEdit.Wrap
                    placeholderText: App.l.text("composeBodyHint")
                    placeholderTextColor: App.c.textTertiary
                    color: App.c.text
                    font.pixelSize: 15
                    inputMethodHints: Qt.ImhNone
                    // At least ten lines of 15 points at a line height of 1.55.
                    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                                             10 * 15 * 1.55 + topPadding + bottomPadding)
                    text: body.text
                    onTextChanged: {
                        if (text !== body.text) {
                            body.text = text
                            composeForm.controller.setText(text)
                        }
                    }
                    Component.onCompleted: body.input = bodyInput
                }

                Item {
                    id: signatureBox

                    objectName: "signatureBox"
                    visible: composeForm.signature.template !== undefined
                    width: parent.width
                    height: visible ? signatureCard.height + 33 : 0

                    AppDivider { width: parent.width; y: 8 }
                    // The signature as a mail program shows it: on a white page in every
                    // palette, as the designer's preview does.
                    Rectangle {
                        id: signatureCard

                        objectName: "signatureCard"
                        x: 16
                        y: 24
                        width: preview.width + 24
                        height: preview.height + 24
                        color: "white"
                        radius: 8
                        border.width: 1
                        border.color: App.c.divider

                        SignaturePreview {
                            id: preview

                            objectName: "signaturePreview"
                            x: 12
                            y: 12
                            width: Math.min(implicitWidth, signatureBox.width - 56)
                            template: composeForm.signature.template ?? "pro"
                            fields: composeForm.signature.fields ?? null
                            style: composeForm.signature.style ?? null
                            photoImage: composeForm.signature.photo ?? null
                            logoImage: composeForm.signature.logo ?? null
                        }
                    }
                }

                Column {
                    id: quote

                    property bool open: false

                    objectName: "quote"
                    visible: (screen.v.quoteText ?? "") !== ""
                    width: parent.width
                    topPadding: 8

                    ItemDelegate {
                        objectName: "quoteToggle"
                        width: parent.width
                        height: 44
                        onClicked: quote.open = !quote.open
                        contentItem: RowLayout {
                            spacing: 8
                            AppIcon {
                                Layout.leftMargin: 4
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                name: "format_quote"
                                color: App.c.textSecondary
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: App.l.text("composePreviousMessage")
                                textStyle: AppTypography.body(App.c).withSize(14).withWeight(500).withColor(App.c.textSecondary)
                            }
                            AppIcon {
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                name: quote.open ? "expand_less" : "expand_more"
                                color: App.c.textTertiary
                            }
                        }
                    }

                    Item {
                        visible: quote.open
                        width: parent.width
                        height: visible ? quoteText.implicitHeight + 8 : 0

                        Rectangle {
                            x: 16
                            width: 3
                            height: quoteText.implicitHeight
                            color: App.c.divider
                        }
                        AppText {
                            id: quoteText

                            objectName: "quoteText"
                            x: 28
                            width: parent.width - 44
                            wrapMode: Text.Wrap
                            text: screen.v.quoteText ?? ""
                            textStyle: AppTypography.body(App.c).withSize(13).withColor(App.c.textSecondary)
                            lineHeight: 1.5
                            lineHeightMode: Text.ProportionalHeight
                        }
                    }
                }
            }
        }
    }

    // The texts the two fields show, kept here so a rebuilt form view takes them up again.
    QtObject {
        id: subject
        property string text
    }
    QtObject {
        id: body
        property string text
        property var input: null
        function forceActiveFocus() { if (input) input.forceActiveFocus() }
    }

    SendTimePanel {
        id: sendLater

        onFinished: (result) => composeForm.scheduleFinished(result)
        onDismissed: composeForm.scheduleFinished(undefined)
    }

    Popup {
        id: leaveSheet

        property string question: ""

        function ask(kind) {
            question = kind
            open()
        }

        objectName: "leaveSheet"
        parent: Overlay.overlay
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        modal: true
        Overlay.modal: Scrim {}
        width: parent ? Math.min(parent.width, 560) : 360
        height: sheetColumn.implicitHeight + topPadding + bottomPadding
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height : 0
        padding: 0
        topPadding: 8
        bottomPadding: 16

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
            id: sheetColumn

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 4
                radius: 2
                color: App.c.divider
            }
            AppText {
                objectName: "leaveTitle"
                x: 20
                width: parent.width - 40
                topPadding: 14
                bottomPadding: 8
                wrapMode: Text.Wrap
                text: App.l.text("composeLeaveTitle")
                textStyle: AppTypography.navTitle(App.c)
            }
            SettingsRow {
                objectName: "leaveSave"
                width: parent.width
                icon: "drafts"
                title: App.l.text("composeLeaveSave")
                tappable: true
                trailing: Item {}
                onTapped: {
                    leaveSheet.close()
                    composeForm.saveAndLeave()
                }
            }
            SettingsRow {
                objectName: "leaveDiscard"
                width: parent.width
                icon: "delete"
                destructive: true
                title: leaveSheet.question === "draft" ? App.l.text("composeLeaveDiscardChanges")
                                                       : App.l.text("composeLeaveDiscard")
                tappable: true
                trailing: Item {}
                onTapped: {
                    leaveSheet.close()
                    screen.close()
                }
            }
            SettingsRow {
                objectName: "leaveStay"
                width: parent.width
                icon: "edit"
                title: App.l.text("composeLeaveStay")
                tappable: true
                trailing: Item {}
                onTapped: leaveSheet.close()
            }
        }
    }
}
