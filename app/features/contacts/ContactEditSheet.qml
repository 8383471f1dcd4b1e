import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// Creates a contact, or edits or deletes one, in a bottom sheet: Name, Email, Phone. The
// address is checked when Save is pressed. The sheet waits, busy, for the service and closes
// once it has accepted the change; a refusal keeps what was typed and shows the message. A
// new sheet for each use: it destroys itself once closed.
//   sheetComponent.createObject(parent, { contact: row }).open()
TaskPopup {
    id: root

    // The row of the contact to edit (id, name, email, phone), or null for a new one.
    property var contact: null
    // Whose contacts it edits: the owner of the page that opened it.
    property string owner
    readonly property alias form: form

    objectName: "contactEditSheet"
    shape: "sheet"
    leftPadding: 20
    rightPadding: 20
    bottomPadding: 20 + Qt.inputMethod.keyboardRectangle.height
    closePolicy: form.busy ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    ContactEditForm {
        id: form

        app: App
        owner: root.owner
        contactId: root.contact ? root.contact.id : 0
        name: root.contact ? root.contact.name : ""
        email: root.contact ? root.contact.email : ""
        phone: root.contact ? root.contact.phone : ""
        onDone: root.finish(true)
    }

    component FieldError: AppText {
        Layout.fillWidth: true
        visible: text !== ""
        wrapMode: Text.Wrap
        textStyle: AppTypography.meta(App.c).withColor(App.c.danger)
    }

    contentItem: Flickable {
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 8

            AppText {
                objectName: "sheetTitle"
                Layout.bottomMargin: 4
                text: App.l.text(form.editing ? "contactsEdit" : "contactsNew")
                textStyle: AppTypography.screenTitle(App.c)
            }

            TextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                placeholderText: App.l.text("contactsName")
                text: form.name
                enabled: !form.busy
                onTextEdited: form.name = text
                Keys.onReturnPressed: emailField.forceActiveFocus()
                Keys.onEnterPressed: emailField.forceActiveFocus()
            }
            FieldError { objectName: "nameError"; text: form.nameError }

            TextField {
                id: emailField

                objectName: "emailField"
                Layout.fillWidth: true
                placeholderText: App.l.text("contactsEmail")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: form.email
                enabled: !form.busy
                onTextEdited: form.email = text
                Keys.onReturnPressed: phoneField.forceActiveFocus()
                Keys.onEnterPressed: phoneField.forceActiveFocus()
            }
            FieldError { objectName: "emailError"; text: form.emailError }

            TextField {
                id: phoneField

                objectName: "phoneField"
                Layout.fillWidth: true
                placeholderText: App.l.text("contactsPhone")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: form.phone
                enabled: !form.busy
                onTextEdited: form.phone = text
            }
            FieldError { objectName: "phoneError"; text: form.phoneError }

            ErrorBanner {
                objectName: "formError"
                Layout.fillWidth: true
                visible: form.error !== ""
                tone: "danger"
                message: form.error
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8

                Button {
                    objectName: "deleteButton"
                    visible: form.editing
                    flat: true
                    enabled: !form.busy
                    font.capitalization: Font.MixedCase
                    text: App.l.text("contactsDelete")
                    Material.foreground: App.c.danger
                    onClicked: form.remove()
                }
                Item { Layout.fillWidth: true }
                BusyIndicator {
                    objectName: "formBusy"
                    visible: form.busy
                    running: form.busy
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                }
                Button {
                    objectName: "saveButton"
                    highlighted: true
                    enabled: !form.busy
                    font.capitalization: Font.MixedCase
                    text: App.l.text("contactsSave")
                    onClicked: form.save()
                }
            }
        }
    }
}
