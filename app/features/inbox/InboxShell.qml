import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The main window of a signed-in mailbox: from a width of 1000 a side rail with the folders,
// the message list and the reader; below it one screen at a time with a bottom bar. While a
// manager reads a staff mailbox the manager-view bar stands above either.
Rectangle {
    id: shell

    objectName: "inboxShell"

    readonly property var session: App.auth.state
    // The mailbox on display.
    readonly property string activeEmail: session.activeEmail === undefined ? "" : session.activeEmail
    readonly property bool wide: shellState.isWideWidth(width)
    readonly property string folderTitle: folderNames.folderTitle(App.l, shellState.currentFolder)

    color: App.c.background

    InboxShellController {
        id: shellState

        wide: shell.wide
        onSearchFocusRequested: if (wideSearch) wideSearch.forceActiveFocus()
        onDrawerCloseRequested: narrowDrawer.close()
    }

    property Item wideSearch: null
    readonly property alias pageStack: pages

    FolderDrawerModel {
        id: folderNames

        app: App
        folders: shellState.folders
    }

    Component.onCompleted: shellState.start(App)

    // Opens a message of any list of the shell: in the reader pane, or as a page of its own.
    function open(message) {
        if (shellState.open(message))
            return;
        pushMessage(message.uid, message.folderId, shellState.listRefFor(message.folderId) ?? "");
    }

    function pushMessage(uid, folder, listRef) {
        pages.push(messagePage, { uid: uid, folder: folder, listRef: listRef });
    }

    // Compose opens through the navigator from wherever it is asked for, as a full page above
    // the shell; the window opens it instead while its pages cover the shell.
    Connections {
        target: App.navigator
        enabled: App.navigator.coveringPages === 0

        function onComposeOpened(args) {
            pages.push(composePage, { args: args });
        }

        function onSignatureOpened() {
            pages.push(signaturePage);
        }

        function onSecurityOpened() {
            pages.push(securityPage);
        }

        function onChatOpened(peer) {
            pages.push(chatThreadPage, { peer: peer });
        }
    }

    // The card of a person tapped in a message.
    function showPerson(email, name) {
        personSheet.showPersonSheet(email, name);
    }

    PersonSheetPopup {
        id: personSheet

        onMailsRequested: (email, attachments) => pages.push(personMailsPage, { email: email, attachments: attachments })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ManagerViewBar {
            objectName: "managerViewBar"
            Layout.fillWidth: true
            visible: shell.session.isManagerView
            address: shell.activeEmail
        }

        StackView {
            id: pages

            objectName: "pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            initialItem: layouts
        }
    }

    // A page shows one account's mail, chats or settings: it closes when that account's session
    // ends or another mailbox becomes active, unless it follows (the contacts) or stays with its
    // own account (compose).
    PageOwners {
        stack: pages
    }

    // Both layouts stay alive so that each keeps its own place when the window crosses 1000.
    Component {
        id: layouts

        Item {
            Loader {
                anchors.fill: parent
                active: shell.wide
                visible: active
                sourceComponent: wideLayout
            }
            Loader {
                anchors.fill: parent
                active: !shell.wide
                visible: active
                sourceComponent: narrowLayout
            }
        }
    }

    Component {
        id: messagePage

        MessageScreen {
            onPersonRequested: (email, name) => shell.showPerson(email, name)
            onMessageRequested: (uid, folder, listRef) => shell.pushMessage(uid, folder, listRef)
        }
    }

    Component {
        id: searchPage

        Page {
            id: searchPageRoot

            // The mailbox whose mail it searches (see PageOwners).
            property string owner: App.ownerKey()

            background: Rectangle { color: App.c.background }
            header: ToolBar {
                Material.background: App.c.background
                Material.elevation: 0
                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        font.capitalization: Font.MixedCase
                        icon.source: "qrc:/Vexlo/assets/icons/arrow_back.svg"
                        icon.color: App.c.text
                        onClicked: pages.pop()
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: App.l.text("inboxSearch")
                        textStyle: AppTypography.navTitle(App.c)
                    }
                }
            }
            SearchScreen {
                anchors.fill: parent
                owner: searchPageRoot.owner
                onOpen: (message) => shell.pushMessage(message.uid, message.folderId,
                    shellState.listRefIfShown(message.folderId) ?? "")
            }
        }
    }

    Component {
        id: signaturePage

        SignatureScreen {
            onCloseRequested: pages.pop()
        }
    }

    // A hairline between the panes.
    component VLine: Rectangle { width: 0.5; color: App.c.divider }

    // The chat icon with its unread dot.
    component ChatIcon: Item {
        property bool selected: false
        property color ink: selected ? App.c.accent : App.c.textSecondary
        implicitWidth: 20
        implicitHeight: 20
        AppIcon {
            anchors.fill: parent
            name: parent.selected ? "forum_filled" : "forum"
            color: parent.ink
        }
        Rectangle {
            objectName: "chatDot"
            visible: shellState.chatUnread > 0
            width: 9
            height: 9
            radius: 4.5
            x: parent.width - 7
            y: -1
            color: App.c.accent
            border.width: 1.5
            border.color: App.c.surface
        }
    }

    component ColumnHeader: RowLayout {
        property string title
        default property alias actions: trailing.data
        spacing: 8
        AppText {
            Layout.fillWidth: true
            text: parent.title
            elide: Text.ElideRight
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            textStyle: AppTypography.sectionTitle(App.c)
        }
        Row {
            id: trailing
            spacing: 4
        }
    }

    Component {
        id: wideLayout

        Row {
            Rectangle {
                width: 264
                height: parent.height
                color: App.c.fill

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    FolderDrawer {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        embedded: true
                        currentFolder: shellState.currentFolder
                        filter: shellState.filterName
                        folders: shellState.folders
                        loading: shellState.foldersLoading
                        failure: shellState.foldersFailure
                        scheduledCount: shellState.scheduledCount
                        scheduledFailed: shellState.scheduledFailed
                        onFolderPicked: (id) => shellState.pickFolder(id)
                        onFilterPicked: (filter) => shellState.pickFilterNamed(filter)
                        onRetryRequested: shellState.retryFolders()
                        onScheduledRefreshWanted: shellState.refreshScheduledIfStale()
                    }
                    AppDivider { Layout.fillWidth: true }
                    RailRow {
                        objectName: "managerPanelRow"
                        Layout.fillWidth: true
                        visible: shell.session.company !== undefined && !shell.session.isManagerView
                        icon: "bar_chart"
                        label: App.l.text("shellManagerPanel")
                        onTapped: App.navigator.openPage("managerPanel", {})
                    }
                    RailRow {
                        Layout.fillWidth: true
                        iconItem: Component { ChatIcon { selected: shellState.tab === 3 } }
                        label: App.l.text("shellChat")
                        selected: shellState.tab === 3
                        onTapped: shellState.goTab(3)
                    }
                    RailRow {
                        Layout.fillWidth: true
                        icon: "check_circle"
                        label: App.l.text("shellTasks")
                        selected: shellState.tab === 4
                        onTapped: shellState.goTab(4)
                    }
                    RailRow {
                        Layout.fillWidth: true
                        icon: "search"
                        label: App.l.text("inboxSearch")
                        selected: shellState.tab === 1
                        onTapped: shellState.goTab(1)
                    }
                    RailRow {
                        Layout.fillWidth: true
                        icon: "settings"
                        label: App.l.text("inboxMore")
                        selected: shellState.tab === 2
                        onTapped: shellState.goTab(2)
                    }
                    MadeByNote {
                        Layout.fillWidth: true
                        appVersion: App.appVersion
                    }
                }
            }
            VLine { height: parent.height }
            Loader {
                width: parent.width - 264.5
                height: parent.height
                sourceComponent: shellState.tab <= 1 ? mailPanes
                                 : shellState.tab === 2 ? morePane
                                 : shellState.tab === 3 ? chatPane : tasksPane
            }
        }
    }

    Component {
        id: mailPanes

        Row {
            ColumnLayout {
                width: 392
                height: parent.height
                spacing: 0

                ColumnHeader {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.bottomMargin: 8
                    title: shellState.tab === 1 ? App.l.text("inboxSearch") : shell.folderTitle

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: shellState.tab === 0 && shellState.total > 0
                        text: shellState.total
                        textStyle: AppTypography.meta(App.c)
                    }
                    ToolButton {
                        objectName: "refreshButton"
                        font.capitalization: Font.MixedCase
                        visible: shellState.tab === 0
                        icon.source: "qrc:/Vexlo/assets/icons/refresh.svg"
                        icon.color: App.c.textSecondary
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("inboxRefresh")
                        onClicked: shellState.refresh()
                    }
                    Button {
                        visible: shellState.tab === 0
                        highlighted: true
                        flat: false
                        font.capitalization: Font.MixedCase
                        icon.source: "qrc:/Vexlo/assets/icons/edit.svg"
                        text: App.l.text("inboxNewMessage")
                        onClicked: App.navigator.compose({ mode: "fresh" })
                    }
                }
                SearchField {
                    id: searchField

                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 8
                    hint: App.l.text("inboxSearchHint")
                    Component.onCompleted: shell.wideSearch = searchField
                    onChanged: (text) => shellState.searchTextChanged(text)
                    onSubmitted: shellState.searchSubmitted()
                    onCleared: {
                        text = "";
                        shellState.searchCleared();
                    }
                }
                AppDivider { Layout.fillWidth: true }
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: shellState.tab === 1 ? 1 : 0

                    Item {
                        MailListScreen {
                            anchors.fill: parent
                            visible: !shellState.scheduledFolder
                            folderId: shellState.scheduledFolder ? "inbox" : shellState.currentFolder
                            onOpen: (message) => shell.open(message)
                        }
                        Loader {
                            anchors.fill: parent
                            active: shellState.scheduledFolder
                            sourceComponent: ScheduledListScreen {}
                        }
                    }
                    SearchScreen {
                        embedded: true
                        onOpen: (message) => shell.open(message)
                    }
                }
            }
            VLine { height: parent.height }
            Item {
                width: parent.width - 392.5
                height: parent.height

                Column {
                    anchors.centerIn: parent
                    visible: shellState.selected === undefined
                    spacing: 12
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "inbox"
                        width: 32
                        height: 32
                        color: App.c.textTertiary
                    }
                    AppText {
                        text: App.l.text("inboxEmptyReader")
                        textStyle: AppTypography.rowSubtitle(App.c)
                    }
                }
                Loader {
                    id: reader

                    objectName: "reader"
                    anchors.fill: parent
                    active: false
                    // A fresh screen for every message; the screen's own values are set before
                    // it is made, so none of them is ever read off a cleared selection.
                    readonly property string key: shellState.selected === undefined ? ""
                        : shellState.selected.folderId + "/" + shellState.selected.uid
                    property int uid
                    property string folder
                    property string listRef

                    function show() {
                        active = false;
                        if (key === "")
                            return;
                        uid = shellState.selected.uid;
                        folder = shellState.selected.folderId;
                        listRef = shellState.listRefFor(folder) ?? "";
                        active = true;
                    }

                    onKeyChanged: show()
                    Component.onCompleted: show()
                    sourceComponent: MessageScreen {
                        uid: reader.uid
                        folder: reader.folder
                        listRef: reader.listRef
                        closeAction: () => shellState.clearSelection()
                        onPersonRequested: (email, name) => shell.showPerson(email, name)
                        onMessageRequested: (uid, folder, listRef) => shell.pushMessage(uid, folder, listRef)
                    }
                }
            }
        }
    }

    Component { id: morePane; MoreScreen { pages: shell.pageStack } }
    Component { id: chatPane; ChatListScreen {} }
    Component { id: chatThreadPage; ChatThreadScreen {} }
    Component { id: tasksPane; TasksArea { pages: shell.pageStack } }
    Component { id: composePage; ComposeScreen {} }
    Component {
        id: personMailsPage

        PersonMailsPage {
            onOpen: (message) => shell.pushMessage(message.uid, message.folderId,
                shellState.listRefIfShown(message.folderId) ?? "")
        }
    }
    Component {
        id: contactsPage

        ContactsScreen {
            readonly property bool ownerFollows: true

            onBackRequested: pages.pop()
        }
    }

    Component {
        id: securityPage

        SecurityScreen {}
    }

    Drawer {
        id: narrowDrawer

        objectName: "narrowDrawer"
        width: Math.min(304, shell.width - 56)
        height: shell.height
        interactive: !shell.wide
        Material.theme: App.appTheme.materialTheme
        background: Rectangle { color: App.c.fill }
        Overlay.modal: Scrim {}

        // A new drawer at each opening: the scheduled counts are brought up to date and "My
        // folders" starts collapsed.
        Loader {
            objectName: "narrowFolders"
            anchors.fill: parent
            active: narrowDrawer.visible
            sourceComponent: FolderDrawer {
                embedded: false
                currentFolder: shellState.currentFolder
                filter: shellState.filterName
                folders: shellState.folders
                loading: shellState.foldersLoading
                failure: shellState.foldersFailure
                scheduledCount: shellState.scheduledCount
                scheduledFailed: shellState.scheduledFailed
                onFolderPicked: (id) => shellState.pickFolder(id)
                onFilterPicked: (filter) => shellState.pickFilterNamed(filter)
                onRetryRequested: shellState.retryFolders()
                onScheduledRefreshWanted: shellState.refreshScheduledIfStale()
                onCloseRequested: narrowDrawer.close()
            }
        }
    }

    Component {
        id: narrowLayout

        ColumnLayout {
            spacing: 0

            ToolBar {
                font.capitalization: Font.MixedCase
                Layout.fillWidth: true
                Material.background: App.c.background
                Material.elevation: 0

                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        objectName: "foldersButton"
                        font.capitalization: Font.MixedCase
                        visible: shellState.phoneTab === 0
                        icon.source: "qrc:/Vexlo/assets/icons/menu.svg"
                        icon.color: App.c.text
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("inboxFolders")
                        onClicked: narrowDrawer.open()
                    }
                    AppText {
                        objectName: "phoneTitle"
                        Layout.fillWidth: true
                        Layout.leftMargin: shellState.phoneTab === 0 ? 0 : 16
                        elide: Text.ElideRight
                        text: [shell.folderTitle, App.l.text("shellChat"), App.l.text("inboxContacts"),
                               App.l.text("shellTasks"), App.l.text("shellProfile")][shellState.phoneTab]
                        textStyle: AppTypography.navTitle(App.c)
                    }
                    ToolButton {
                        font.capitalization: Font.MixedCase
                        visible: shellState.phoneTab === 0 && !shellState.scheduledFolder
                        icon.source: "qrc:/Vexlo/assets/icons/filter_list.svg"
                        icon.color: App.c.text
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("inboxFilter")
                        onClicked: narrowList.showMailFilterSheet()
                    }
                    ToolButton {
                        font.capitalization: Font.MixedCase
                        visible: shellState.phoneTab === 0
                        icon.source: "qrc:/Vexlo/assets/icons/search.svg"
                        icon.color: App.c.text
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("inboxSearch")
                        onClicked: pages.push(searchPage)
                    }
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: shellState.phoneTab

                Item {
                    MailListScreen {
                        id: narrowList

                        anchors.fill: parent
                        visible: !shellState.scheduledFolder
                        // The list starts at the window's left edge, where the drawer opens.
                        edgeZone: narrowDrawer.interactive ? narrowDrawer.dragMargin : 0
                        folderId: shellState.scheduledFolder ? "inbox" : shellState.currentFolder
                        onOpen: (message) => shell.open(message)
                    }
                    Loader {
                        anchors.fill: parent
                        active: shellState.scheduledFolder
                        sourceComponent: ScheduledListScreen {}
                    }
                    ComposeFab {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 16
                        tooltip: App.l.text("inboxNewMessage")
                        onClicked: App.navigator.compose({ mode: "fresh" })
                    }
                }
                ChatListScreen {}
                // Made when the tab is shown: the staff is asked for only then.
                Loader {
                    active: shellState.phoneTab === 2
                    sourceComponent: DirectoryScreen { onContactsRequested: pages.push(contactsPage) }
                }
                TasksArea { pages: shell.pageStack }
                // Made when the tab is shown: it keeps nothing of its own, and what it shows is
                // asked for only then.
                Loader {
                    active: shellState.phoneTab === 4
                    sourceComponent: ProfileScreen { pages: shell.pageStack }
                }
            }

            Rectangle { Layout.fillWidth: true; height: 0.5; color: App.c.divider }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                NavBarItem {
                    Layout.fillWidth: true
                    icon: "inbox"
                    selectedIcon: "inbox_filled"
                    label: App.l.text("inboxMail")
                    selected: shellState.phoneTab === 0
                    onTapped: shellState.phoneTab = 0
                }
                NavBarItem {
                    id: chatItem

                    Layout.fillWidth: true
                    iconItem: Component { ChatIcon { selected: chatItem.selected; ink: chatItem.inkColor } }
                    label: App.l.text("shellChat")
                    selected: shellState.phoneTab === 1
                    onTapped: shellState.phoneTab = 1
                }
                NavBarItem {
                    Layout.fillWidth: true
                    icon: "group"
                    label: App.l.text("inboxContacts")
                    selected: shellState.phoneTab === 2
                    onTapped: shellState.phoneTab = 2
                }
                NavBarItem {
                    Layout.fillWidth: true
                    icon: "check_circle"
                    label: App.l.text("shellTasks")
                    selected: shellState.phoneTab === 3
                    onTapped: shellState.phoneTab = 3
                }
                NavBarItem {
                    id: profileItem

                    Layout.fillWidth: true
                    // The user's own picture in a ring that shows the selection.
                    iconItem: Component {
                        Item {
                            Rectangle {
                                anchors.centerIn: parent
                                width: 28
                                height: 28
                                radius: 14
                                color: "transparent"
                                border.width: 2
                                border.color: profileItem.selected ? App.c.accent : "transparent"
                            }
                            Avatar {
                                objectName: "profileAvatar"
                                anchors.centerIn: parent
                                size: 24
                                name: shellState.profileName
                                seed: shellState.profileSeed
                                photo: shellState.profilePhoto === undefined ? null : shellState.profilePhoto
                            }
                        }
                    }
                    label: App.l.text("shellProfile")
                    selected: shellState.phoneTab === 4
                    onTapped: shellState.phoneTab = 4
                }
            }
        }
    }

    // A task's detail, opened through the navigator: a side panel when wide, else a page. Its
    // refusals go to the window's snack bars.
    TaskDetailHost {
        active: App.navigator.coveringPages === 0
        pages: shell.pageStack
        snacks: App.snacks
    }
}
