import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The activation of a new package over the whole window: the domain as title, the three steps
// (payment, hosting, mail) and, once the run has ended, the closing block and a close button.
// Nothing closes it while the steps run. `closed(domain)` gives the ready CompanyDomain, or
// undefined.
//   ActivationScreen { activation: order.activation; onClosed: (domain) => ... }
Rectangle {
    id: root

    property PackageActivation activation

    signal closed(var domain)

    objectName: "activationScreen"
    color: App.c.background

    function close() {
        root.closed(activation && activation.allSet ? activation.result : undefined);
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.background: App.c.background
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                AppText {
                    objectName: "activationTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    elide: Text.ElideRight
                    text: root.activation ? root.activation.domain : ""
                    textStyle: AppTypography.navTitle(App.c)
                }
                ToolButton {
                    objectName: "activationClose"
                    visible: root.activation !== null && root.activation.finished
                    icon.source: "qrc:/Vexlo/assets/icons/close.svg"
                    icon.color: App.c.text
                    onClicked: root.close()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 20
            Layout.topMargin: 16
            spacing: 0

            ActivationStep {
                objectName: "paymentStep"
                Layout.fillWidth: true
                step: root.activation ? root.activation.payment : "waiting"
                title: App.l.text("activationPayment")
                doneText: App.l.text("activationPaymentDone")
                activeText: App.l.text("activationPaymentActive")
                failedText: root.activation && root.activation.failure !== "" ? root.activation.failure
                                                                            : App.l.text("activationFailedLine")
            }
            ActivationStep {
                objectName: "hostingStep"
                Layout.fillWidth: true
                step: root.activation ? root.activation.hosting : "waiting"
                title: App.l.text("activationHosting")
                doneText: App.l.text("activationHostingDone")
                activeText: App.l.text("activationHostingActive")
                failedText: root.activation ? root.activation.failure : ""
            }
            ActivationStep {
                objectName: "mailStep"
                Layout.fillWidth: true
                step: root.activation ? root.activation.mail : "waiting"
                title: App.l.text("activationMail")
                doneText: App.l.text("activationMailDone")
                activeText: App.l.text("activationMailActive")
                failedText: root.activation ? root.activation.failure : ""
                last: true
            }

            Item { Layout.fillHeight: true }

            ColumnLayout {
                objectName: "closingBlock"
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                spacing: 8
                visible: root.activation !== null && root.activation.finished

                readonly property string kind: !root.activation ? ""
                    : root.activation.allSet ? "allSet"
                    : root.activation.payment === "failed" && root.activation.failure === "" ? "failed"
                    : root.activation.failure !== "" ? "error"
                    : root.activation.needsTime ? "needsTime" : ""

                AppText {
                    objectName: "closingHeading"
                    Layout.fillWidth: true
                    visible: text !== ""
                    wrapMode: Text.Wrap
                    text: parent.kind === "allSet" ? App.l.text("activationAllSet")
                          : parent.kind === "failed" ? App.l.text("activationFailed")
                          : parent.kind === "needsTime" ? App.l.text("activationNeedsTime") : ""
                    textStyle: AppTypography.screenTitle(App.c).withSize(22)
                }
                AppText {
                    objectName: "closingLine"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: parent.kind === "allSet" ? App.l.withValue("activationActive", root.activation.domain)
                          : parent.kind === "failed" ? App.l.text("activationFailedLine")
                          : parent.kind === "error" ? root.activation.failure
                          : parent.kind === "needsTime"
                            ? App.l.text(root.activation.paymentConfirmed ? "activationNeedsTimeLine"
                                                                          : "activationNotConfirmedLine")
                          : ""
                    textStyle: AppTypography.rowSubtitle(App.c)
                }
                Item { width: 1; height: 8 }
                PrimaryButton {
                    objectName: "openMailboxes"
                    Layout.fillWidth: true
                    visible: parent.kind === "allSet"
                    label: App.l.text("activationOpenMailboxes")
                    onClicked: root.close()
                }
                SecondaryButton {
                    objectName: "activationDone"
                    Layout.fillWidth: true
                    visible: parent.kind !== "allSet"
                    label: App.l.text("activationClose")
                    onClicked: root.closed(undefined)
                }
            }
        }
    }
}
