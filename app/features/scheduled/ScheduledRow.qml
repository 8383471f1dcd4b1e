import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

// One scheduled message in the list: the recipients' avatar, the recipient line, the subject
// ("Draft not found" without a draft), the snippet, the state chips and a failure's text. A
// message being sent takes no tap.
//   ScheduledRow { row: model.rows[i]; onTapped: ... }
ItemDelegate {
    id: root

    property var row: ({})

    objectName: row.key ?? ""
    width: ListView.view ? ListView.view.width : implicitWidth
    enabled: row.tappable === true
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: row.accessible ?? ""

    background: Rectangle {
        color: root.down ? App.c.fill : "transparent"
        AppDivider { anchors.bottom: parent.bottom; width: parent.width; indent: 72 }
    }

    contentItem: RowLayout {
        spacing: 12

        PersonAvatar {
            Layout.alignment: Qt.AlignTop
            Layout.leftMargin: 16
            Layout.topMargin: 12
            name: root.row.avatarName ?? ""
            email: root.row.avatarEmail ?? ""
            size: 44
        }

        Column {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            Layout.rightMargin: 16
            spacing: 3

            AppText {
                objectName: "rowRecipients"
                width: parent.width
                elide: Text.ElideRight
                text: root.row.recipients ?? ""
                textStyle: AppTypography.listSender(App.c, false)
            }
            AppText {
                objectName: "rowSubject"
                width: parent.width
                elide: Text.ElideRight
                text: root.row.subject ?? ""
                textStyle: root.row.subjectMissing ? AppTypography.listSubject(App.c, false).withColor(App.c.textTertiary)
                                                   : AppTypography.listSubject(App.c, false)
            }
            AppText {
                objectName: "rowSnippet"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.row.snippet ?? ""
                textStyle: AppTypography.listSnippet(App.c)
            }
            Flow {
                width: parent.width
                spacing: 6
                topPadding: 3

                Repeater {
                    model: root.row.chips ?? []
                    ScheduleChip {
                        required property var modelData
                        objectName: "rowChip"
                        message: root.row.message
                        timeOnly: modelData
                    }
                }
            }
            AppText {
                objectName: "rowError"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: root.row.error ?? ""
                textStyle: AppTypography.body(App.c).withSize(13).withColor(App.c.danger)
            }
        }
    }
}
