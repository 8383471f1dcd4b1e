import QtQuick
import QtQuick.Layouts
import Vexlo

// One staff mailbox in the analytics: avatar, name and the status or address, and its counts:
// four columns on a wide window (today, the period, unread, last activity), today's counts
// over the period's length on a narrow one, and nothing there for a mailbox not counted.
//   AnalyticsMemberRow { modelData: row; wide: true; periodLabel: "7 days" }
Item {
    id: root

    // See analyticsview::memberRow.
    required property var modelData
    property bool wide: true
    property string periodLabel

    // A count after a small circle in its colour.
    component CountDot: Row {
        property color dot
        property var count

        spacing: 4

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: parent.dot
        }
        AppText {
            text: String(parent.count)
            textStyle: AppTypography.rowTitle(App.c).withWeight(600)
        }
    }

    // Received and sent, each after the circle of its colour.
    component InOutText: Row {
        property var received: 0
        property var sent: 0

        spacing: 12

        CountDot { dot: App.c.accent; count: parent.received }
        CountDot { dot: App.c.textTertiary; count: parent.sent }
    }

    // A right-aligned column of the wide layout.
    component Cell: Item {
        default property alias content: holder.data
        Layout.fillHeight: true

        Item {
            id: holder

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    // "—" in the subtitle's style.
    component Dash: AppText {
        text: "—"
        textStyle: AppTypography.rowSubtitle(App.c)
    }

    objectName: "analyticsMember"
    implicitHeight: Math.max(40, names.implicitHeight) + 16

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        PersonAvatar {
            name: root.modelData.label
            email: root.modelData.email
            size: 40
        }

        Column {
            id: names

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            AppText {
                objectName: "memberLabel"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.modelData.label
                textStyle: AppTypography.rowTitle(App.c).withWeight(600)
            }
            AppText {
                objectName: "memberSubtitle"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.modelData.subtitle
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }

        // Wide: today, the period, unread and the last activity.
        RowLayout {
            objectName: "memberColumns"
            visible: root.wide
            Layout.fillHeight: true
            spacing: 0

            Cell {
                Layout.preferredWidth: 110
                InOutText { visible: root.modelData.counted; received: root.modelData.todayReceived; sent: root.modelData.todaySent }
                Dash { visible: !root.modelData.counted }
            }
            Cell {
                Layout.preferredWidth: 120
                InOutText { visible: root.modelData.counted; received: root.modelData.periodReceived; sent: root.modelData.periodSent }
                Dash { visible: !root.modelData.counted }
            }
            Cell {
                Layout.preferredWidth: 90
                AppText {
                    objectName: "memberUnread"
                    text: root.modelData.counted ? root.modelData.unread : "—"
                    textStyle: root.modelData.counted ? AppTypography.rowTitle(App.c).withWeight(600)
                                                      : AppTypography.rowSubtitle(App.c)
                }
            }
            Cell {
                Layout.preferredWidth: 120
                AppText {
                    objectName: "memberLastActivity"
                    text: root.modelData.counted ? root.modelData.lastActivity : "—"
                    textStyle: root.modelData.counted ? AppTypography.meta(App.c) : AppTypography.rowSubtitle(App.c)
                }
            }
        }

        // Narrow: today's counts over the period's length, for a counted mailbox only.
        Column {
            objectName: "memberToday"
            visible: !root.wide && root.modelData.counted
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            spacing: 2

            InOutText {
                anchors.right: parent.right
                received: root.modelData.todayReceived
                sent: root.modelData.todaySent
            }
            AppText {
                anchors.right: parent.right
                text: root.periodLabel
                textStyle: AppTypography.meta(App.c)
            }
        }
    }
}
