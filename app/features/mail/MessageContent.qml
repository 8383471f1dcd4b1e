import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The scrolling part of the message screen while a message is shown: error banner, subject,
// header, image notice, body, attachments and thread. `view` is MessageScreenModel.view.
Flickable {
    id: root

    property var view: ({})
    property bool expanded: false

    signal expandToggled()
    signal personTapped(string email)
    signal showImages()
    signal link(string url)
    signal attachmentTapped(int index)
    signal threadTapped(var entry)

    objectName: "messageContent"
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column

        width: root.width

        Item {
            width: parent.width
            height: banner.visible ? banner.height + 12 : 0
            visible: !!root.view.error

            ErrorBanner {
                id: banner

                objectName: "messageBanner"
                x: 16
                y: 12
                width: parent.width - 32
                tone: "danger"
                message: root.view.error ? root.view.error.message : ""
            }
        }

        AppText {
            objectName: "subject"
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 12
            wrapMode: Text.Wrap
            text: root.view.subject || ""
            textStyle: AppTypography.screenTitle(App.c)
        }

        MessageHeader {
            view: root.view
            expanded: root.expanded
            onExpandToggled: root.expandToggled()
            onPersonTapped: email => root.personTapped(email)
        }

        AppDivider {}

        Item {
            objectName: "imagesNotice"
            width: parent.width
            height: visible ? 52 : 0
            visible: root.view.showImages === true

            AppText {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: showButton.left
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: App.l.text("msgImagesBlocked")
                textStyle: AppTypography.meta(App.c)
            }

            SecondaryButton {
                id: showButton

                objectName: "showImagesButton"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(88, implicitWidth)
                implicitHeight: 34
                label: App.l.text("msgShow")
                onClicked: root.showImages()
            }
        }

        // The content: the HTML body, else the plain text, else "(empty message)".
        Item {
            width: parent.width
            height: content.height + 32

            Loader {
                id: content

                x: 16
                y: 16
                width: parent.width - 32
                sourceComponent: root.view.content === "html" ? htmlBody
                               : root.view.content === "plain" ? plainBody : emptyBody
            }
        }

        Column {
            objectName: "attachmentSection"
            width: parent.width
            visible: (root.view.attachments || []).length > 0

            AppDivider {}
            SectionHeader { title: root.view.attachmentsTitle || ""; topGap: 16 }

            Repeater {
                model: root.view.attachments || []

                AttachmentRow {
                    required property var modelData
                    required property int index

                    attachment: modelData
                    last: index === root.view.attachments.length - 1
                    onTapped: root.attachmentTapped(index)
                }
            }
        }

        Column {
            objectName: "threadSection"
            width: parent.width
            visible: root.view.threadShown === true

            AppDivider {}
            SectionHeader { title: root.view.threadTitle || ""; topGap: 16 }

            Repeater {
                model: root.view.thread || []

                ThreadRow {
                    required property var modelData

                    entry: modelData
                    onTapped: root.threadTapped(modelData)
                }
            }
        }

        Item { width: 1; height: 40 }
    }

    Component {
        id: htmlBody

        MailBodyView {
            objectName: "bodyView"
            html: root.view.bodyHtml
            lightBackground: root.view.needsLightBg
            remoteImages: root.view.remoteImages
            message: root.view.detail
            scroller: root
            onLink: url => root.link(url)
        }
    }

    Component {
        id: plainBody

        TextEdit {
            objectName: "plainBody"
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: root.view.bodyPlain
            font: AppTypography.body(App.c).font
            color: App.c.text
            selectionColor: App.c.accentSoft
            selectedTextColor: color
        }
    }

    Component {
        id: emptyBody

        AppText {
            objectName: "emptyBody"
            text: App.l.text("msgEmptyBody")
            textStyle: AppTypography.bodyMuted(App.c)
        }
    }
}
