import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The staff mailboxes of one domain: the mailbox count against the package's limit, the
// banners of the listing's state, one row per member with its actions, and the "Create
// mailbox" pill that opens the new-mailbox form. Passwords set here show in the credentials
// dialog and are remembered by the page (MailboxesModel) until it closes.
//   MailboxesScreen { domain: "acme.az"; onBackRequested: ...; onCloseAllRequested: ... }
Rectangle {
    id: root

    property string domain
    readonly property alias page: page
    // The window is wide enough for labelled "Open mailbox" buttons.
    readonly property bool wide: (root.Window.window ? root.Window.window.width : root.width) >= 1000

    signal backRequested()
    // A member's mailbox was opened: every page above the root closes.
    signal closeAllRequested()

    objectName: "mailboxesScreen"
    color: App.c.background

    MailboxesModel {
        id: page

        app: App
        domain: root.domain
        onCreateRequested: newMailbox.show()
        onCredentialsReady: (title, email, password) => credentials.showFor(title, email, password)
        onPasswordNeeded: (email) => openMailDialog.ask(email)
        onCloseAllRequested: root.closeAllRequested()
    }

    Component.onCompleted: page.load()

    // A dialog's title, always plain text (it may hold an address from the server).
    component DialogTitle: AppText {
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 8
        wrapMode: Text.Wrap
        textStyle: AppTypography.sectionTitle(App.c)
    }

    // What a row's menu, its open control or a tap on it asks for.
    function act(value, row) {
        switch (value) {
        case "open": page.enterMailbox(row.email); break;
        case "edit": editSheet.edit(row); break;
        case "password": passwordDialog.ask(row.email); break;
        case "signout":
            confirm.ask("signout", row.email, App.l.text("staffSignOutAll"),
                        App.l.withValue("staffSignOutBody", row.label), App.l.text("staffSignOutAll"), false);
            break;
        case "delete":
            confirm.ask("delete", row.email, App.l.text("staffDeleteMailbox"),
                        App.l.withValue("staffDeleteBody", row.email), App.l.text("staffDelete"), true);
            break;
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            objectName: "mailboxesBar"
            Layout.fillWidth: true
            Material.background: App.c.background
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "backButton"
                    contentItem: AppIcon { name: "arrow_back"; color: App.c.text; width: 24; height: 24 }
                    onClicked: root.backRequested()
                }
                AppText {
                    objectName: "pageTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: root.domain
                    textStyle: AppTypography.navTitle(App.c)
                }
                ToolButton {
                    objectName: "analyticsButton"
                    contentItem: AppIcon { name: "trending_up"; color: App.c.text; width: 22; height: 22 }
                    ToolTip.visible: hovered
                    ToolTip.text: App.l.text("staffAnalytics")
                    Accessible.name: App.l.text("staffAnalytics")
                    onClicked: App.navigator.openPage("analytics", { domain: root.domain })
                }
                ToolButton {
                    objectName: "refreshButton"
                    contentItem: AppIcon { name: "refresh"; color: App.c.text; width: 22; height: 22 }
                    ToolTip.visible: hovered
                    ToolTip.text: App.l.text("staffRefresh")
                    Accessible.name: App.l.text("staffRefresh")
                    onClicked: page.load()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowsSkeleton {
                objectName: "mailboxesSkeleton"
                visible: page.area === "skeleton"
                y: 8
                count: 6
            }

            ErrorState {
                objectName: "mailboxesError"
                visible: page.area === "error"
                anchors.fill: parent
                error: page.error
                onRetry: page.load()
            }

            Flickable {
                id: list

                objectName: "mailboxesList"
                visible: page.area === "list"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: Math.max(body.implicitHeight, height + 1)
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}

                readonly property real pull: Math.max(0, -(contentY - originY))
                property bool pulled: false

                onDraggingChanged: {
                    if (!dragging && pull > 72) {
                        pulled = true;
                        page.load();
                    }
                }

                Connections {
                    target: page
                    function onChanged() {
                        if (!page.loading)
                            list.pulled = false;
                    }
                }

                BusyIndicator {
                    objectName: "pullSpinner"
                    visible: list.pulled && page.loading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 4
                    width: 32
                    height: 32
                }

                Column {
                    id: body

                    width: list.width
                    topPadding: list.pulled && page.loading ? 40 : 8
                    bottomPadding: 96
                    spacing: 0

                    Row {
                        x: 16
                        spacing: 6
                        height: 40

                        AppText {
                            objectName: "mailboxesHeader"
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.header
                            textStyle: AppTypography.sectionTitle(App.c)
                        }
                        AppIcon {
                            objectName: "fullIcon"
                            visible: page.full
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            name: "warning"
                            color: App.c.warning
                        }
                    }

                    Column {
                        x: 16
                        width: parent.width - 32
                        spacing: 8
                        bottomPadding: limitBanner.visible || stateBanner.visible ? 8 : 0

                        ErrorBanner {
                            id: limitBanner

                            objectName: "limitBanner"
                            visible: page.full
                            tone: "warning"
                            message: App.l.text("dashMailLimit")
                        }
                        ErrorBanner {
                            id: stateBanner

                            objectName: "stateBanner"
                            visible: page.stateBanner !== ""
                            tone: "warning"
                            message: page.stateBanner
                        }
                    }

                    EmptyState {
                        objectName: "mailboxesEmpty"
                        visible: page.rows.length === 0
                        width: parent.width
                        height: visible ? implicitHeight + 40 : 0
                        icon: "alternate_email"
                        title: App.l.text("staffNobody")
                    }

                    Repeater {
                        model: page.rows

                        MailboxRow {
                            required property var modelData

                            row: modelData
                            wide: root.wide
                            onPicked: (value) => root.act(value, modelData)
                        }
                    }
                }
            }

            CtaPill {
                objectName: "createPill"
                visible: page.canCreate
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                label: App.l.text("staffCreatePill")
                onClicked: page.create()
            }
        }
    }

    NewMailboxPanel {
        id: newMailbox

        domain: root.domain
        creator: page
    }

    // Name and position of a member, in a sheet from the bottom.
    Popup {
        id: editSheet

        property string email

        function edit(row) {
            email = row.email;
            editName.text = row.name;
            editPosition.text = row.position;
            open();
        }

        objectName: "editSheet"
        parent: Overlay.overlay
        modal: true
        focus: true
        Overlay.modal: Scrim {}
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        width: parent ? parent.width : 480
        x: 0
        y: parent ? parent.height - height : 0
        padding: 24
        topPadding: 20

        background: Rectangle {
            color: App.c.surface
            radius: 16
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                width: 36
                height: 4
                radius: 2
                color: App.c.divider
            }
        }

        contentItem: Column {
            spacing: 16

            AppText {
                width: parent.width
                elide: Text.ElideRight
                text: editSheet.email
                textStyle: AppTypography.screenTitle(App.c)
            }
            SecurityField {
                id: editName

                objectName: "editName"
                label: App.l.text("staffFullName")
                inputMethodHints: Qt.ImhNone
            }
            SecurityField {
                id: editPosition

                objectName: "editPosition"
                label: App.l.text("staffPosition")
                placeholderText: App.l.text("staffPositionHint")
                inputMethodHints: Qt.ImhNone
            }
            PrimaryButton {
                objectName: "editSave"
                label: App.l.text("staffSave")
                onClicked: {
                    editSheet.close();
                    page.saveStaff(editSheet.email, editName.text, editPosition.text);
                }
            }
        }
    }

    // A new password for a member's mailbox, generated and editable.
    Dialog {
        id: passwordDialog

        property string email

        function ask(address) {
            email = address;
            passwordField.text = page.newPassword();
            open();
        }

        objectName: "passwordDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, root.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: App.l.text("staffChangePassword")
        Overlay.modal: Scrim {}
        header: DialogTitle { objectName: "dialogTitle"; text: passwordDialog.title }
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        Material.background: App.c.surface

        onClosed: passwordField.text = ""

        Column {
            width: parent.width
            spacing: 4

            AppText {
                text: App.l.text("staffPassword")
                textStyle: AppTypography.rowSubtitle(App.c).withColor(App.c.textSecondary)
            }
            TextField {
                id: passwordField

                objectName: "newPassword"
                width: parent.width
                rightPadding: 44
                font: AppTypography.mono(15).font
                color: App.c.text
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                Accessible.name: App.l.text("staffPassword")

                ToolButton {
                    objectName: "regenerate"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: AppIcon { name: "refresh"; color: App.c.textSecondary; width: 20; height: 20 }
                    ToolTip.visible: hovered
                    ToolTip.text: App.l.text("staffGenerate")
                    Accessible.name: App.l.text("staffGenerate")
                    onClicked: passwordField.text = page.newPassword()
                }
            }
            AppText {
                width: parent.width
                elide: Text.ElideRight
                text: passwordDialog.email
                textStyle: AppTypography.meta(App.c).withColor(App.c.textSecondary)
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "passwordCancel"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffCancel")
                onClicked: passwordDialog.close()
            }
            Button {
                objectName: "passwordSave"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffSave")
                Material.foreground: App.c.accent
                onClicked: {
                    if (page.changePassword(passwordDialog.email, passwordField.text))
                        passwordDialog.close();
                }
            }
        }
    }

    // A question before signing a member out or deleting a mailbox.
    Dialog {
        id: confirm

        property string action
        property string email
        property string message
        property string confirmLabel
        property bool danger: false

        function ask(what, address, heading, question, label, isDanger) {
            confirm.action = what;
            confirm.email = address;
            confirm.title = heading;
            confirm.message = question;
            confirm.confirmLabel = label;
            confirm.danger = isDanger;
            confirm.open();
        }

        objectName: "confirmDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(440, root.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Scrim {}
        header: DialogTitle { objectName: "dialogTitle"; text: confirm.title }
        Material.theme: App.appTheme.materialTheme
        Material.background: App.c.surface

        AppText {
            objectName: "confirmBody"
            width: parent.width
            wrapMode: Text.Wrap
            text: confirm.message
            textStyle: App.appTheme.textTheme.bodyMedium
        }

        footer: DialogButtonBox {
            Button {
                objectName: "confirmCancel"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffCancel")
                onClicked: confirm.close()
            }
            Button {
                objectName: "confirmAccept"
                flat: true
                font.capitalization: Font.MixedCase
                text: confirm.confirmLabel
                Material.foreground: confirm.danger ? App.c.danger : App.c.accent
                onClicked: {
                    confirm.close();
                    if (confirm.action === "signout")
                        page.signOut(confirm.email);
                    else if (confirm.action === "delete")
                        page.remove(confirm.email);
                }
            }
        }
    }

    // The address and password to give to the employee.
    Dialog {
        id: credentials

        property string email
        property string password

        function showFor(heading, address, secret) {
            title = heading;
            email = address;
            password = secret;
            open();
        }

        objectName: "credentialsDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, root.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Scrim {}
        header: DialogTitle { objectName: "dialogTitle"; text: credentials.title }
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        Material.background: App.c.surface

        // The password stays in the dialog no longer than it is shown.
        onClosed: password = ""

        Column {
            width: parent.width
            spacing: 16

            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("staffTellEmployee")
                textStyle: AppTypography.rowSubtitle(App.c)
            }
            TextEdit {
                objectName: "credentialsText"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                textFormat: TextEdit.PlainText
                color: App.c.text
                selectionColor: App.c.accentSoft
                selectedTextColor: App.c.text
                font: AppTypography.mono(14).font
                text: App.l.text("staffEmailAddress") + ": " + credentials.email + "\n"
                      + App.l.text("staffPassword") + ": " + credentials.password
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "copySignIn"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffCopySignIn")
                onClicked: page.copySignIn(credentials.email, credentials.password)
            }
            Button {
                objectName: "credentialsClose"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffClose")
                onClicked: credentials.close()
            }
            Button {
                objectName: "openMail"
                highlighted: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffOpenMail")
                onClicked: {
                    const email = credentials.email;
                    const password = credentials.password;
                    credentials.close();
                    page.openMail(email, password);
                }
            }
        }
    }

    // The password of a member's mailbox, asked for to sign in to it.
    Dialog {
        id: openMailDialog

        property string email

        function ask(address) {
            email = address;
            openMailPassword.text = "";
            open();
        }

        function signIn() {
            const password = openMailPassword.text;
            close();
            if (password !== "")
                page.openMail(email, password);
        }

        objectName: "openMailDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, root.width - 48)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: App.l.text("staffOpenMail")
        Overlay.modal: Scrim {}
        header: DialogTitle { objectName: "dialogTitle"; text: openMailDialog.title }
        Material.theme: App.appTheme.materialTheme
        Material.accent: App.appTheme.accent
        Material.background: App.c.surface

        onOpened: openMailPassword.focusField()
        onClosed: openMailPassword.text = ""

        SecurityField {
            id: openMailPassword

            objectName: "openMailPassword"
            width: parent.width
            label: App.l.withValue("staffPasswordFor", openMailDialog.email)
            secret: true
            passwordCharacter: "\u2022"
            onAccepted: openMailDialog.signIn()
        }

        footer: DialogButtonBox {
            Button {
                objectName: "openMailCancel"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffCancel")
                onClicked: openMailDialog.close()
            }
            Button {
                objectName: "openMailSignIn"
                flat: true
                font.capitalization: Font.MixedCase
                text: App.l.text("staffSignIn")
                Material.foreground: App.c.accent
                onClicked: openMailDialog.signIn()
            }
        }
    }
}
