import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The bar under a list while rows are selected: leave selection, the count, mark read or
// unread, archive, spam and delete.
Rectangle {
    id: root

    property int count: 0
    // Whether the read toggle marks read (some selected row is unread) or unread.
    property bool marksRead: true

    signal cancelled()
    signal readToggled()
    signal archived()
    signal spammed()
    signal deleted()

    implicitHeight: 54
    color: App.c.surfaceRaised

    AppDivider {
        anchors.top: parent.top
        width: parent.width
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 0

        MailBarButton {
            objectName: "cancelSelection"
            iconName: "close"
            tip: App.l.text("mailCancelSelection")
            onClicked: root.cancelled()
        }

        AppText {
            objectName: "selectionCount"
            Layout.fillWidth: true
            text: App.l.counted("mailSelectedCount", root.count)
            textStyle: AppTypography.rowTitle(App.c).withWeight(600)
            elide: Text.ElideRight
        }

        MailBarButton {
            objectName: "readToggle"
            iconName: root.marksRead ? "mark_email_read" : "mark_email_unread"
            tip: App.l.text(root.marksRead ? "mailMarkRead" : "mailMarkUnread")
            onClicked: root.readToggled()
        }

        MailBarButton {
            objectName: "archiveSelected"
            iconName: "archive"
            tip: App.l.text("mailArchive")
            onClicked: root.archived()
        }

        MailBarButton {
            objectName: "spamSelected"
            iconName: "report"
            tip: App.l.text("mailSpam")
            onClicked: root.spammed()
        }

        MailBarButton {
            objectName: "deleteSelected"
            iconName: "delete"
            tint: App.c.danger
            tip: App.l.text("mailDelete")
            onClicked: root.deleted()
        }
    }
}
