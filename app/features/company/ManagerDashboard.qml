import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The manager panel: the company's header and balance, unpaid invoices, the domains that need
// attention, four overview tiles, a card per domain, the entries to the staff's mailboxes,
// tasks and chats, quick actions and the latest invoices. Embedded in the manager shell, or a
// page of its own with an app bar and a way back. Everything it opens goes through the
// navigator.
//   ManagerDashboard { embedded: true }
Rectangle {
    id: root

    property bool embedded: true

    // The pushed form's back button.
    signal backRequested()

    objectName: "managerDashboard"
    color: App.c.background

    ManagerDashboardModel {
        id: dash

        app: App
    }

    function open(page, args) {
        App.navigator.openPage(page, args === undefined ? {} : args);
    }

    function toneColor(tone) {
        switch (tone) {
        case "danger": return App.c.danger;
        case "warning": return App.c.warning;
        case "accent": return App.c.accent;
        case "secondary": return App.c.textSecondary;
        default: return App.c.textTertiary;
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The pushed form's app bar.
        ToolBar {
            objectName: "dashboardBar"
            visible: !root.embedded
            Layout.fillWidth: true
            Material.background: App.c.background
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "backButton"
                    font.capitalization: Font.MixedCase
                    icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                    icon.color: App.c.text
                    onClicked: root.backRequested()
                }
                AppText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: App.l.text("shellManagerPanel")
                    textStyle: AppTypography.navTitle(App.c)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: list

                objectName: "dashboardList"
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
                        dash.refresh();
                    }
                }

                Column {
                    id: body

                    width: list.width

                    // An error with nothing to show: room above, then the error and a retry.
                    Column {
                        objectName: "dashboardError"
                        visible: dash.area === "error"
                        width: parent.width

                        Item { width: 1; height: list.height / 5 }
                        ErrorState {
                            width: parent.width
                            error: dash.error
                            onRetry: dash.refresh()
                        }
                        SecondaryButton {
                            objectName: "signInAgain"
                            visible: dash.sessionRefused
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 200
                            label: App.l.text("dashSignInAgain")
                            onClicked: dash.signInAgain()
                        }
                    }

                    RowsSkeleton {
                        objectName: "dashboardSkeleton"
                        visible: dash.area === "skeleton"
                        count: 7
                    }

                    Loader {
                        width: parent.width
                        active: dash.area === "content"
                        sourceComponent: content
                    }
                }
            }

            Rectangle {
                objectName: "refreshIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.min(list.pull, 72) - height + (list.pulled && dash.loading ? 56 : 0)
                width: 40
                height: 40
                radius: 20
                visible: (list.pulled && dash.loading) || list.pull > 0
                color: App.c.surfaceRaised

                BusyIndicator {
                    anchors.fill: parent
                    anchors.margins: 6
                    running: parent.visible
                    Material.accent: App.c.accent
                }
            }

            Connections {
                target: dash

                function onChanged() {
                    if (!dash.loading)
                        list.pulled = false;
                }
            }
        }
    }

    Component {
        id: content

        Column {
            objectName: "dashboardContent"
            width: parent ? parent.width : 0
            bottomPadding: 56

            // A load runs while the last data shows.
            ProgressBar {
                objectName: "loadingLine"
                visible: dash.loading
                width: parent.width
                height: 2
                indeterminate: true
                Material.accent: App.c.accent
            }

            // Who manages the company, and the account's balance.
            Item {
                objectName: "dashboardHeader"
                visible: dash.hasCompany
                width: parent.width
                height: visible ? 80 : 0

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12

                    PersonAvatar {
                        name: dash.companyLabel
                        email: dash.managerEmail
                        size: 48
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        AppText {
                            objectName: "companyLabel"
                            Layout.fillWidth: true
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            text: dash.companyLabel
                            textStyle: AppTypography.rowTitle(App.c).withWeight(Font.Bold)
                        }
                        AppText {
                            Layout.fillWidth: true
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            text: dash.managerLine
                            textStyle: AppTypography.rowSubtitle(App.c)
                        }
                    }
                    ColumnLayout {
                        objectName: "balance"
                        visible: dash.balanceText !== "" && !dash.coManager
                        spacing: 2
                        AppText {
                            Layout.alignment: Qt.AlignRight
                            text: App.l.text("dashBalance")
                            textStyle: AppTypography.meta(App.c)
                        }
                        AppText {
                            objectName: "balanceValue"
                            Layout.alignment: Qt.AlignRight
                            text: dash.balanceText
                            textStyle: AppTypography.rowTitle(App.c).withWeight(Font.Bold)
                        }
                    }
                }
            }

            // Unpaid invoices.
            Item {
                visible: dash.unpaidCount > 0
                width: parent.width
                height: visible ? unpaidCard.height + 12 : 0

                Rectangle {
                    id: unpaidCard

                    objectName: "unpaidCard"
                    x: 16
                    y: 4
                    width: parent.width - 32
                    height: unpaidRow.implicitHeight + 24
                    radius: 14
                    color: App.c.dangerSoft
                    border.width: 1
                    border.color: Qt.rgba(App.c.danger.r, App.c.danger.g, App.c.danger.b, 0.35)

                    RowLayout {
                        id: unpaidRow

                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12

                        AppIcon {
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            name: "warning"
                            color: App.c.danger
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                objectName: "unpaidTitle"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                text: dash.unpaidTitle
                                textStyle: AppTypography.rowTitle(App.c).withWeight(Font.Bold)
                            }
                            AppText {
                                objectName: "unpaidLine"
                                Layout.fillWidth: true
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                text: dash.unpaidLine
                                textStyle: AppTypography.rowSubtitle(App.c)
                            }
                        }
                        Button {
                            objectName: "payButton"
                            highlighted: true
                            font.capitalization: Font.MixedCase
                            text: App.l.text("dashPay")
                            Material.accent: App.c.accent
                            onClicked: root.open("invoice", { invoice: dash.firstUnpaid })
                        }
                    }
                }
            }

            // Up to three domains that need attention.
            Repeater {
                model: dash.attention

                Item {
                    required property var modelData

                    objectName: "attentionRow"
                    width: parent.width
                    height: attentionText.implicitHeight + 16

                    AppIcon {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: "warning"
                        color: App.c.warning
                    }
                    AppText {
                        id: attentionText

                        objectName: "attentionText"
                        x: 48
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 64
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: parent.modelData.text
                        textStyle: AppTypography.rowSubtitle(App.c)
                    }
                }
            }

            SectionHeader { title: App.l.text("dashOverview"); topGap: 16 }

            // Four tiles of equal width and height.
            RowLayout {
                x: 16
                width: parent.width - 32
                height: 104
                spacing: 8

                Tile {
                    objectName: "tileDomains"
                    icon: "alternate_email"
                    value: dash.domainsTile
                    label: App.l.text("dashDomains")
                    onTapped: root.open("company")
                }
                Tile {
                    objectName: "tileMailboxes"
                    icon: "group"
                    value: dash.mailboxesTile
                    label: App.l.text("dashMailboxes")
                    onTapped: root.open("company")
                }
                Tile {
                    objectName: "tileStaff"
                    icon: "badge"
                    value: dash.staffTile
                    label: App.l.text("dashStaffTile")
                    onTapped: root.open("directory")
                }
                Tile {
                    objectName: "tileTasks"
                    icon: "task_alt"
                    value: String(dash.openTasks)
                    label: App.l.text("dashOpenTasks")
                    onTapped: root.open("tasks")
                }
            }

            // The domains with their disk and mailboxes, or the way to a first package.
            SectionHeader {
                visible: dash.domains.length > 0
                height: visible ? implicitHeight : 0
                title: App.l.text("dashResources")
            }
            Repeater {
                model: dash.domains

                DomainCard {
                    required property var modelData

                    card: modelData
                }
            }
            Column {
                objectName: "noHosting"
                visible: dash.domains.length === 0
                width: parent.width
                topPadding: 24
                spacing: 12

                AppText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: App.l.text("dashNoHosting")
                    textStyle: AppTypography.rowSubtitle(App.c)
                }
                PrimaryButton {
                    objectName: "buyAPackage"
                    visible: !dash.coManager
                    x: 16
                    width: parent.width - 32
                    label: App.l.text("dashBuyAPackage")
                    onClicked: root.open("packages")
                }
            }

            // The staff's mailboxes, tasks and chats of the first domain.
            Column {
                objectName: "teamSection"
                visible: dash.domains.length > 0
                width: parent.width

                SectionHeader { title: App.l.text("dashTeam") }
                SettingsGroup {
                    SettingsRow {
                        icon: "alternate_email"
                        title: App.l.text("dashTeam")
                        tappable: true
                        onTapped: root.open("mailboxes", { domain: dash.firstDomain })
                    }
                    SettingsRow {
                        icon: "verified"
                        title: App.l.text("dashTaskOverview")
                        tappable: true
                        onTapped: root.open("companyTasks", { domain: dash.firstDomain })
                    }
                    SettingsRow {
                        icon: "forum"
                        title: App.l.text("dashTeamChats")
                        tappable: true
                        onTapped: root.open("companyChats", { domain: dash.firstDomain })
                    }
                }
            }

            SectionHeader { title: App.l.text("dashQuickActions") }
            SettingsGroup {
                SettingsRow {
                    objectName: "actionNewMailbox"
                    icon: "alternate_email"
                    title: App.l.text("dashNewMailbox")
                    tappable: dash.domains.length > 0
                    onTapped: root.open("mailboxes", { domain: dash.firstDomain })
                }
                SettingsRow {
                    objectName: "actionBuyPackage"
                    visible: !dash.coManager
                    height: visible ? implicitHeight : 0
                    icon: "credit_card"
                    title: App.l.text("dashBuyPackage")
                    tappable: true
                    onTapped: root.open("packages")
                }
                SettingsRow {
                    icon: "group"
                    title: App.l.text("dashStaffAction")
                    tappable: true
                    onTapped: root.open("directory")
                }
                SettingsRow {
                    objectName: "actionTasks"
                    icon: "verified"
                    title: App.l.text("shellTasks")
                    value: dash.openTasks > 0 ? String(dash.openTasks) : ""
                    tappable: true
                    onTapped: root.open("tasks")
                }
                SettingsRow {
                    objectName: "actionInvoices"
                    visible: !dash.coManager
                    height: visible ? implicitHeight : 0
                    icon: "description"
                    title: App.l.text("dashInvoices")
                    value: dash.unpaidCount > 0 ? String(dash.unpaidCount) : ""
                    tappable: true
                    onTapped: root.open("invoices", { filter: "all" })
                }
            }

            // The latest invoices.
            Column {
                objectName: "invoicesSection"
                visible: dash.invoices.length > 0 && !dash.coManager
                width: parent.width

                RowLayout {
                    x: 16
                    width: parent.width - 24
                    height: 48
                    AppText {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 8
                        text: Widgets.upperCase(App.l, App.l.text("dashInvoices"))
                        textStyle: AppTypography.groupLabel(App.c)
                    }
                    Button {
                        objectName: "allInvoices"
                        flat: true
                        font.capitalization: Font.MixedCase
                        text: App.l.text("dashAll")
                        Material.foreground: App.c.accent
                        onClicked: root.open("invoices", { filter: "all" })
                    }
                }
                Repeater {
                    model: dash.invoices

                    InvoiceRow {
                        required property var modelData

                        row: modelData
                        onTapped: root.open("invoice", { invoice: modelData.invoice })
                    }
                }
            }

            AppText {
                objectName: "updatedText"
                width: parent.width
                topPadding: 20
                horizontalAlignment: Text.AlignHCenter
                text: dash.updatedText
                textStyle: AppTypography.meta(App.c)
            }
        }
    }

    // One overview tile: an icon, a value scaled to fit and a label of at most two lines.
    component Tile: Rectangle {
        id: tile

        property string icon
        property string value
        property string label

        signal tapped()

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        radius: 14
        color: App.c.surface
        border.width: 0.5
        border.color: App.c.divider

        Column {
            anchors.centerIn: parent
            width: parent.width - 12
            spacing: 4

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 20
                name: tile.icon
                color: App.c.accent
            }
            AppText {
                objectName: "tileValue"
                width: parent.width
                height: 28
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                text: tile.value
                textStyle: AppTypography.rowTitle(App.c).withWeight(Font.Bold).withSize(22)
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: tile.label
                textStyle: AppTypography.meta(App.c)
            }
        }

        TapHandler { onTapped: tile.tapped() }
    }

    // A domain with its days left and its disk and mailbox bars.
    component DomainCard: Item {
        id: domainCard

        property var card

        objectName: "domainCard"
        width: parent ? parent.width : 0
        height: cardBox.height + 10

        Rectangle {
            id: cardBox

            x: 16
            y: 4
            width: parent.width - 32
            height: cardColumn.implicitHeight + 24
            radius: 14
            color: App.c.surface
            border.width: 0.5
            border.color: App.c.divider

            Column {
                id: cardColumn

                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                RowLayout {
                    width: parent.width
                    AppText {
                        Layout.fillWidth: true
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        text: domainCard.card.name
                        textStyle: AppTypography.rowTitle(App.c).withWeight(Font.Bold)
                    }
                    AppText {
                        objectName: "daysText"
                        visible: text !== ""
                        text: domainCard.card.daysText
                        color: root.toneColor(domainCard.card.daysTone)
                        textStyle: AppTypography.meta(App.c)
                    }
                }
                AppText {
                    width: parent.width
                    elide: Text.ElideRight
                    text: domainCard.card.plan
                    textStyle: AppTypography.meta(App.c)
                }
                UsageBar {
                    objectName: "diskBar"
                    label: App.l.text("dashDisk")
                    value: domainCard.card.diskValue
                    ratio: domainCard.card.diskRatio
                    tone: domainCard.card.diskTone
                }
                UsageBar {
                    objectName: "mailBar"
                    label: App.l.text("dashMailboxes")
                    value: domainCard.card.mailValue
                    ratio: domainCard.card.mailRatio
                    tone: domainCard.card.mailTone
                    danger: domainCard.card.mailFull
                }
            }

            TapHandler {
                enabled: domainCard.card.opens
                onTapped: root.open("mailboxes", { domain: domainCard.card.name })
            }
        }
    }

    // A labelled bar: the value at the right, the fill in the tone's colour.
    component UsageBar: Column {
        id: bar

        property string label
        property string value
        property real ratio
        property string tone
        property bool danger: false

        width: parent ? parent.width : 0
        spacing: 4

        RowLayout {
            width: parent.width
            AppText {
                Layout.fillWidth: true
                text: bar.label
                textStyle: AppTypography.meta(App.c)
            }
            AppText {
                objectName: "barValue"
                text: bar.value
                color: bar.danger ? App.c.danger : App.c.textSecondary
                textStyle: AppTypography.meta(App.c)
            }
        }
        Rectangle {
            width: parent.width
            height: 5
            radius: 2.5
            color: App.c.fill

            Rectangle {
                objectName: "barFill"
                width: parent.width * Math.max(0, Math.min(1, bar.ratio))
                height: parent.height
                radius: 2.5
                color: root.toneColor(bar.tone)
            }
        }
    }
}
