import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The message list of one folder: a placeholder while the first page loads, the error and
// empty states, the active filter, rows grouped by day with pull to refresh and paging, swipes
// that archive or delete one message (with Undo when the server tells where the message went),
// and a bulk bar while rows are selected. Everything it shows lives in the folder's controller.
//   MailListScreen { folderId: "INBOX"; onOpen: (message) => shell.open(message) }
Item {
    id: screen

    property string folderId
    // The width of the strip along the list's left side that belongs to the window's edge (a
    // drag from there opens the folder drawer): no row swipe starts in it.
    property real edgeZone: 0

    readonly property MailboxController controller: actions.controller
    readonly property var listState: controller ? controller.state : null
    readonly property bool selecting: listState ? listState.selecting : false

    // A row was tapped outside selection mode (a MessageSummary).
    signal open(var message)

    // Noon of a row's local day ("2026-03-01"), or undefined for a row without a date.
    function dayDate(day) {
        const parts = String(day).split("-")
        if (parts.length !== 3)
            return undefined
        return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]), 12)
    }

    // The filter sheet of this folder's list.
    function showMailFilterSheet() { filterSheet.open() }

    MailListActions {
        id: actions
        app: App
        folderId: screen.folderId
    }

    // A tapped attachment chip opens its attachment.
    RowAttachments {
        id: chips
        app: App
    }

    MailListModel {
        id: rows
        controller: actions.controller
    }

    MailDates {
        id: dates
        app: App
    }

    Rectangle {
        anchors.fill: parent
        color: App.c.background
    }

    // The placeholders are made only while they are shown: a list read from the cache never
    // needs them.
    Loader {
        anchors.fill: parent
        active: actions.body === "skeleton"
        sourceComponent: MailListSkeleton {
            objectName: "skeleton"
            count: 9
        }
    }

    Loader {
        anchors.fill: parent
        active: actions.body === "error"
        sourceComponent: ErrorState {
            objectName: "errorState"
            error: screen.listState ? screen.listState.error : null
            onRetry: if (screen.controller) screen.controller.reload()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: actions.body === "rows" || actions.body === "empty"

        MailFilterChip {
            objectName: "filterChip"
            Layout.leftMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            visible: screen.listState !== null && screen.listState.filter !== 0
            label: screen.listState ? actions.filterLabel(App.l, screen.listState.filter) : ""
            onCleared: if (screen.controller) screen.controller.pickFilter(0)
        }

        ErrorBanner {
            objectName: "errorBanner"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 4
            visible: actions.body === "rows" && screen.listState !== null
                     && screen.listState.error !== undefined && screen.listState.error !== null
            tone: "danger"
            message: visible ? String(screen.listState.error.message) : ""
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            ListView {
                id: list
                objectName: "mailList"
                anchors.fill: parent
                model: actions.body === "rows" ? rows : null
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragOverBounds
                reuseItems: false

                readonly property real pull: Math.max(0, -(contentY - originY))

                header: actions.body === "empty" ? emptyComponent : null
                footer: actions.body === "rows" ? footerComponent : null

                section.property: "day"
                section.criteria: ViewSection.FullString
                section.delegate: MailDayHeader {
                    width: ListView.view.width
                    label: dates.groupLabel(App.l, screen.dayDate(section))
                }

                delegate: MailListRow {
                    width: ListView.view.width
                    swipes: actions.swipes
                    edgeZone: screen.edgeZone
                    selecting: screen.selecting
                    outgoing: actions.outgoing
                    scheduled: actions.schedules ? actions.schedules.forDraft(uid) : undefined
                    openingKeys: chips.openingKeys
                    onOpened: (message) => screen.open(message)
                    onSelectToggled: (uid) => screen.controller.toggleSelect(uid)
                    onSwiped: (uid, toArchive) => actions.swipe(uid, toArchive)
                    onAttachmentOpened: (message, attachment) => chips.open(message, attachment)
                }

                onContentYChanged: actions.scrolled(Math.max(0, contentHeight - height), contentY - originY)
                onDraggingChanged: if (!dragging && pull > 72) actions.refresh()
            }

            Rectangle {
                objectName: "refreshIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.min(list.pull, 72) - height + (actions.refreshing ? 56 : 0)
                width: 40
                height: 40
                radius: 20
                visible: actions.refreshing || list.pull > 0
                color: App.c.surfaceRaised

                BusyIndicator {
                    anchors.fill: parent
                    anchors.margins: 6
                    running: parent.visible
                    Material.accent: App.c.accent
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            active: screen.selecting
            visible: active
            sourceComponent: MailBulkBar {
                objectName: "bulkBar"
                count: screen.listState ? screen.listState.selected.length : 0
                marksRead: actions.marksRead
                onCancelled: screen.controller.clearSelection()
                onReadToggled: actions.toggleRead()
                onArchived: actions.archiveSelected()
                onSpammed: actions.spamSelected()
                onDeleted: actions.deleteSelected()
            }
        }
    }

    MailFilterSheet {
        id: filterSheet
        current: screen.listState ? screen.listState.filter : 0
        labelOf: (filter) => actions.filterLabel(App.l, filter)
        onPicked: (filter) => { if (screen.controller) screen.controller.pickFilter(filter) }
    }

    Component {
        id: emptyComponent

        Item {
            objectName: "emptyState"
            width: ListView.view ? ListView.view.width : 0
            height: ListView.view ? ListView.view.height : 0
            readonly property bool filtered: screen.listState !== null && screen.listState.filter !== 0

            AzMapWatermark {
                objectName: "watermark"
                anchors.fill: parent
                visible: !parent.filtered
            }

            Column {
                anchors.fill: parent

                Item {
                    width: 1
                    height: (screen.Window.window ? screen.Window.window.height : screen.height) * 0.16
                }

                EmptyState {
                    width: parent.width
                    icon: parent.parent.filtered ? "search_off" : "inbox"
                    title: parent.parent.filtered
                           ? App.l.withValue("mailFilteredEmptyTitle", actions.filterLabel(App.l, screen.listState.filter))
                           : App.l.text("mailEmptyTitle")
                    message: parent.parent.filtered ? "" : App.l.text("mailEmptyMessage")
                    action: parent.parent.filtered ? allMessagesButton : null
                }
            }
        }
    }

    Component {
        id: allMessagesButton

        Button {
            objectName: "allMessagesButton"
            flat: true
            text: App.l.text("mailAllMessages")
            font.capitalization: Font.MixedCase
            Material.foreground: App.c.accent
            onClicked: if (screen.controller) screen.controller.pickFilter(0)
        }
    }

    Component {
        id: footerComponent

        Item {
            objectName: "listFooter"
            width: ListView.view ? ListView.view.width : 0
            height: 56

            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: actions.footer === "progress"
                running: visible
                Material.accent: App.c.accent
            }

            AppText {
                objectName: "footerCount"
                anchors.centerIn: parent
                visible: actions.footer === "count"
                text: actions.footerText
                textStyle: AppTypography.meta(App.c)
            }
        }
    }
}
