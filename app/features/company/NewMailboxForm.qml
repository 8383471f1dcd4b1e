import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The new-mailbox form: full name, the address on the domain (suggested from the name), an
// optional position, a generated password and the mailbox size. It hands its values to
// `creator` and asks to close with them once the mailbox exists (`closeRequested(result)`);
// `closeRequested(undefined)` is a close without a result (the dialog's close button and
// "Cancel", both disabled while busy). `dialog` picks the dialog's header and button row over
// the sheet's single button.
//   NewMailboxForm { domain: "acme.az"; creator: page; dialog: true }
Item {
    id: root

    property string domain
    property var creator: null
    property bool dialog: true
    // The height the form may take at most; the fields scroll within it.
    property real maxHeight: 640
    readonly property alias form: form

    signal closeRequested(var result)

    objectName: "newMailboxForm"
    implicitWidth: 480
    implicitHeight: Math.min(maxHeight, column.implicitHeight)

    NewMailboxFormModel {
        id: form

        app: App
        creator: root.creator
        domain: root.domain
        onDone: (result) => root.closeRequested(result)
    }

    // Puts the cursor in the name field (the dialog does as it opens).
    function focusFirst() { nameField.focusField(); }

    // A field under its label, with the message of its check or of the server under it.
    component Field: Column {
        id: field

        property string label
        property string note: ""
        property string error
        property string hint
        property alias text: input.text
        property alias input: input
        property alias inputMethodHints: input.inputMethodHints
        property font inputFont: AppTypography.body(App.c).font
        property real trailingWidth: 0

        signal edited(string text)

        function focusField() { input.forceActiveFocus(); }

        width: parent ? parent.width : 200
        spacing: 8

        Row {
            width: parent.width
            AppText {
                text: field.label
                textStyle: AppTypography.meta(App.c).withColor(App.c.textSecondary).withWeight(600)
            }
            AppText {
                visible: field.note !== ""
                text: " · " + field.note
                textStyle: AppTypography.meta(App.c).withColor(App.c.textTertiary).withWeight(400)
            }
        }

        TextField {
            id: input

            objectName: "input"
            width: parent.width
            rightPadding: field.trailingWidth + 8
            placeholderText: field.hint
            font: field.inputFont
            color: App.c.text
            Material.accent: field.error !== "" ? App.c.danger : App.c.accent
            Accessible.name: field.label
            onTextEdited: field.edited(text)
            Keys.onReturnPressed: nextItemInFocusChain().forceActiveFocus()
            Keys.onEnterPressed: nextItemInFocusChain().forceActiveFocus()
        }

        AppText {
            objectName: "fieldError"
            visible: field.error !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: field.error
            textStyle: AppTypography.meta(App.c).withColor(App.c.danger)
        }
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        spacing: 0

        // The header: the at-sign tile, the title and the domain, and in the dialog a close button.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: root.dialog ? 12 : 24
            Layout.topMargin: root.dialog ? 20 : 8
            spacing: 12

            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: App.c.accentSoft
                AppIcon {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: "alternate_email"
                    color: App.c.accent
                }
            }
            Column {
                Layout.fillWidth: true
                AppText {
                    width: parent.width
                    elide: Text.ElideRight
                    text: App.l.text("newBoxTitle")
                    textStyle: AppTypography.screenTitle(App.c)
                }
                AppText {
                    objectName: "formSubtitle"
                    width: parent.width
                    elide: Text.ElideRight
                    text: App.l.withValue("newBoxSubtitle", root.domain)
                    textStyle: AppTypography.rowSubtitle(App.c)
                }
            }
            ToolButton {
                objectName: "formClose"
                visible: root.dialog
                enabled: !form.busy
                contentItem: AppIcon { name: "close"; color: App.c.textSecondary; width: 22; height: 22 }
                ToolTip.visible: hovered
                ToolTip.text: App.l.text("newBoxClose")
                Accessible.name: App.l.text("newBoxClose")
                onClicked: root.closeRequested(undefined)
            }
        }

        Flickable {
            id: scroller

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight
            Layout.topMargin: 24
            clip: true
            contentWidth: width
            contentHeight: fields.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            Column {
                id: fields

                x: 24
                width: scroller.width - 48
                spacing: 16
                bottomPadding: 16

                ErrorBanner {
                    objectName: "formBanner"
                    visible: form.bannerText !== ""
                    tone: "danger"
                    message: form.bannerText
                }

                Field {
                    id: nameField

                    objectName: "nameField"
                    label: App.l.text("newBoxFullName")
                    hint: App.l.text("newBoxFullNameHint")
                    error: form.nameError
                    inputMethodHints: Qt.ImhNone
                    input.text: form.name
                    onEdited: (text) => form.editName(text)
                }

                Field {
                    id: localField

                    objectName: "localPartField"
                    label: App.l.text("newBoxAddress")
                    hint: App.l.text("newBoxAddressHint")
                    error: form.localPartError
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    input.text: form.localPart
                    trailingWidth: domainText.implicitWidth
                    onEdited: (text) => form.editLocalPart(text)

                    AppText {
                        id: domainText

                        parent: localField.input
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: "@" + root.domain
                        textStyle: AppTypography.rowTitle(App.c).withColor(App.c.textSecondary)
                    }
                }

                Field {
                    objectName: "positionField"
                    label: App.l.text("newBoxPosition")
                    note: App.l.text("newBoxOptional")
                    hint: App.l.text("newBoxPositionHint")
                    error: form.positionError
                    input.text: form.position
                    onEdited: (text) => form.editPosition(text)
                }

                Field {
                    id: passwordField

                    objectName: "passwordField"
                    label: App.l.text("newBoxPassword")
                    error: form.passwordError
                    inputFont: AppTypography.mono(15).font
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                    input.text: form.password
                    trailingWidth: passwordButtons.implicitWidth
                    onEdited: (text) => form.editPassword(text)

                    Row {
                        id: passwordButtons

                        parent: passwordField.input
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter

                        ToolButton {
                            objectName: "generateButton"
                            contentItem: AppIcon { name: "refresh"; color: App.c.textSecondary; width: 20; height: 20 }
                            ToolTip.visible: hovered
                            ToolTip.text: App.l.text("newBoxGenerate")
                            Accessible.name: App.l.text("newBoxGenerate")
                            onClicked: form.generate()
                        }
                        ToolButton {
                            objectName: "copyPasswordButton"
                            contentItem: AppIcon { name: "content_copy"; color: App.c.textSecondary; width: 20; height: 20 }
                            ToolTip.visible: hovered
                            ToolTip.text: App.l.text("newBoxCopyPassword")
                            Accessible.name: App.l.text("newBoxCopyPassword")
                            onClicked: form.copyPassword()
                        }
                    }
                }

                Row {
                    width: parent.width
                    spacing: 8
                    topPadding: -8
                    AppIcon {
                        width: 16
                        height: 16
                        name: "info"
                        color: App.c.textTertiary
                    }
                    AppText {
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: App.l.text("newBoxPasswordNote")
                        textStyle: AppTypography.meta(App.c).withColor(App.c.textTertiary)
                    }
                }

                Column {
                    width: parent.width
                    spacing: 8
                    AppText {
                        text: App.l.text("newBoxSize")
                        textStyle: AppTypography.meta(App.c).withColor(App.c.textSecondary).withWeight(600)
                    }
                    SegmentSwitch {
                        objectName: "quotaSwitch"
                        options: form.quotaChoices.map((choice) => choice.value)
                        value: form.quotaMb
                        labelOf: (quota) => {
                            const choice = form.quotaChoices.find((c) => c.value === quota);
                            return choice ? choice.label : "";
                        }
                        onChanged: (quota) => form.chooseQuota(quota)
                    }
                }
            }
        }

        AppDivider { Layout.fillWidth: true }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 12

            SecondaryButton {
                objectName: "formCancel"
                visible: root.dialog
                enabled: !form.busy
                Layout.preferredWidth: (parent.width - 12) / 3
                label: App.l.text("newBoxCancel")
                onClicked: root.closeRequested(undefined)
            }
            PrimaryButton {
                objectName: "createButton"
                Layout.fillWidth: true
                label: App.l.text("newBoxCreate")
                icon: "add"
                busy: form.busy
                onClicked: form.submit()
            }
        }
    }
}
