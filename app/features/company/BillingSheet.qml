import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The billing-address sheet the provider asks for once before the first order: the names
// start from the manager's name.
//   BillingSheet { order: thePackageOrder }
Item {
    id: root

    property PackageOrder order
    property var panel: null

    objectName: "billingSheet"
    width: parent ? parent.width : 400
    implicitHeight: body.implicitHeight + 16

    ColumnLayout {
        id: body

        x: 20
        y: 8
        width: root.width - 40
        spacing: 12

        AppText {
            Layout.fillWidth: true
            text: App.l.text("billingTitle")
            textStyle: AppTypography.screenTitle(App.c).withSize(22)
        }
        AppText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: App.l.text("billingLead")
            textStyle: AppTypography.rowSubtitle(App.c)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            TextField {
                id: first

                objectName: "firstName"
                Layout.fillWidth: true
                placeholderText: App.l.text("billingFirstName")
                text: root.order ? root.order.firstName : ""
            }
            TextField {
                id: last

                objectName: "lastName"
                Layout.fillWidth: true
                placeholderText: App.l.text("billingLastName")
                text: root.order ? root.order.lastName : ""
            }
        }
        TextField {
            id: phone

            objectName: "phone"
            Layout.fillWidth: true
            placeholderText: App.l.text("billingPhone")
            inputMethodHints: Qt.ImhDialableCharactersOnly
        }
        TextArea {
            id: address

            objectName: "address"
            Layout.fillWidth: true
            Layout.maximumHeight: 96
            wrapMode: TextEdit.Wrap
            placeholderText: App.l.text("billingAddress")
        }
        PrimaryButton {
            objectName: "billingSave"
            Layout.fillWidth: true
            label: App.l.text("billingSave")
            onClicked: root.order.saveBilling(first.text, last.text, phone.text, address.text)
        }
    }
}
