import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

// The account's open scheduled messages, in the order the service lists them; a tap opens the
// actions of a message (send now, change time, edit, cancel). Pulled down, it refreshes.
// The shell puts the title and its refresh button around it.
//   ScheduledListScreen { anchors.fill: parent }
Rectangle {
    id: screen

    readonly property alias list: scheduled

    objectName: "scheduledListScreen"
    color: App.c.background

    ScheduledListModel {
        id: scheduled
        app: App
    }

    function openActions(id) {
        const panel = scheduled.panel(id)
        if (panel.title === undefined)
            return
        actions.messageId = id
        actions.show(actionsContent, { info: panel })
    }

    Loader {
        anchors.fill: parent
        sourceComponent: scheduled.body === "skeleton" ? skeleton
                         : scheduled.body === "error" ? failure : listView
    }

    Component {
        id: skeleton
        MailListSkeleton { objectName: "scheduledSkeleton"; count: 9 }
    }

    Component {
        id: failure
        ErrorState {
            objectName: "scheduledError"
            error: scheduled.error
            onRetry: scheduled.refresh()
        }
    }

    Component {
        id: listView

        ColumnLayout {
            spacing: 0

            Item {
                visible: scheduled.banner !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? banner.height + 16 : 0
                ErrorBanner {
                    id: banner
                    objectName: "scheduledBanner"
                    x: 16
                    y: 8
                    width: parent.width - 32
                    tone: "danger"
                    message: scheduled.banner
                }
            }

            ListView {
                id: rows

                objectName: "scheduledRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                model: scheduled.rows
                delegate: ScheduledRow {
                    required property var modelData
                    row: modelData
                    onClicked: screen.openActions(modelData.id)
                }
                onDragEnded: if (contentY < -64) scheduled.refresh()

                Column {
                    objectName: "scheduledEmpty"
                    visible: scheduled.body === "empty"
                    width: rows.width
                    Item { width: 1; height: rows.height * 0.12 }
                    EmptyState {
                        width: parent.width
                        icon: "schedule"
                        title: App.l.text("scheduledEmptyTitle")
                        message: App.l.text("scheduledEmptyMessage")
                    }
                }
            }
        }
    }

    AdaptivePanel {
        id: actions

        property var messageId: 0

        onFinished: (choice) => {
            const id = messageId
            if (choice === "sendNow")
                scheduled.sendNow(id)
            else if (choice === "changeTime")
                changeTime.showFor(scheduled.rescheduleTarget(id), scheduled.panel(id).sendAt)
            else if (choice === "edit")
                scheduled.edit(id)
            else if (choice === "cancel")
                scheduled.cancel(id)
        }
    }

    SendTimePanel {
        id: changeTime
        onFinished: (result) => scheduled.rescheduled(result)
    }

    Component {
        id: actionsContent

        Column {
            property var info: ({})
            property var panel: null

            AppText {
                objectName: "actionsTitle"
                x: 20
                width: parent.width - 40
                topPadding: 6
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: parent.info.title ?? ""
                textStyle: AppTypography.sectionTitle(App.c)
            }
            AppText {
                objectName: "actionsTime"
                visible: text !== ""
                x: 20
                bottomPadding: 8
                text: parent.info.time ?? ""
                textStyle: AppTypography.rowSubtitle(App.c)
            }
            Repeater {
                model: parent.info.draftGone ? [] : [["sendNow", "send", "scheduledSendNow"],
                                                     ["changeTime", "schedule", "scheduledChangeTime"],
                                                     ["edit", "edit", "scheduledEdit"]]
                SettingsRow {
                    required property var modelData
                    objectName: "action-" + modelData[0]
                    icon: modelData[1]
                    title: App.l.text(modelData[2])
                    tappable: true
                    trailing: Item {}
                    onTapped: parent.panel.finish(modelData[0])
                }
            }
            SettingsRow {
                objectName: "action-cancel"
                icon: "delete"
                title: App.l.text("scheduledCancel")
                destructive: true
                tappable: true
                trailing: Item {}
                onTapped: parent.panel.finish("cancel")
            }
        }
    }
}
