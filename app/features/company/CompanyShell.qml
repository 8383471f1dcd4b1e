import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The frame of manager mode: five tabs, a side rail from a width of 1000 on, a bottom bar
// below it. Every tab keeps its page while another one is shown.
Rectangle {
    id: shell

    // The selected tab, 0 to 4; the manager panel when the shell is created.
    property int tab: 0
    readonly property bool wide: width >= 1000
    readonly property var tabs: [
        { title: App.l.text("shellManagerPanel"), short: App.l.text("shellPanel"),
          icon: "apartment", selectedIcon: "apartment" },
        { title: App.l.text("shellChat"), short: App.l.text("shellChat"),
          icon: "chat", selectedIcon: "chat" },
        { title: App.l.text("shellTasks"), short: App.l.text("shellTasks"),
          icon: "task_alt", selectedIcon: "task_alt" },
        { title: App.l.text("shellAnalytics"), short: App.l.text("shellAnalytics"),
          icon: "trending_up", selectedIcon: "trending_up" },
        { title: App.l.text("shellProfile"), short: App.l.text("shellProfile"),
          icon: "person", selectedIcon: "person" }
    ]

    function select(index) {
        if (index !== tab)
            tab = index;
    }

    readonly property alias pageStack: pages

    color: App.c.background

    // Pages opened over the tabs (a task's detail on a narrow window) stack over the frame.
    StackView {
        id: pages

        objectName: "pages"
        anchors.fill: parent
        initialItem: frame
    }

    // Its pages belong to the company session and close when it ends or is replaced.
    PageOwners {
        stack: pages
    }

    Component {
        id: frame

        ColumnLayout {
            spacing: 0

            // App bar: the selected tab's title at the start.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 56

                AppText {
                    objectName: "shellTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: shell.tabs[shell.tab].title
                    textStyle: AppTypography.navTitle(App.c)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                Rectangle {
                    objectName: "sideRail"
                    visible: shell.wide
                    Layout.preferredWidth: 248
                    Layout.fillHeight: true
                    color: App.c.fill

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0

                        ListView {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            topMargin: 8
                            bottomMargin: 8
                            clip: true
                            model: shell.tabs.length
                            delegate: RailRow {
                                required property int index

                                width: ListView.view.width
                                icon: shell.tab === index ? shell.tabs[index].selectedIcon
                                                          : shell.tabs[index].icon
                                label: shell.tabs[index].title
                                selected: shell.tab === index
                                onTapped: shell.select(index)
                            }
                        }

                        MadeByNote {
                            Layout.fillWidth: true
                            update: App.desktopUpdate === undefined ? null : App.desktopUpdate
                            appVersion: App.appVersion
                            onRunUpdate: (update) => App.runUpdate(update)
                        }
                    }
                }

                Rectangle {
                    visible: shell.wide
                    Layout.preferredWidth: 0.5
                    Layout.fillHeight: true
                    color: App.c.divider
                }

                // The tab pages, all built at once; only the selected one shows. One stack for both
                // layouts, so a page keeps its place when the window crosses 1000. A tab whose screen
                // is not part of this build yet shows its title.
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: shell.tab

                    ManagerDashboard {
                        objectName: "tabPage0"
                        embedded: true
                    }

                    ChatListScreen {
                        objectName: "tabPage1"
                    }

                    TasksArea {
                        objectName: "tabPage2"
                        pages: shell.pageStack
                    }

                    CompanyAnalyticsScreen {
                        objectName: "tabPage3"
                        embedded: true
                    }

                    ProfileScreen {
                        objectName: "tabPage4"
                        pages: shell.pageStack
                    }
                }
            }

            Rectangle {
                objectName: "bottomBar"
                visible: !shell.wide
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                color: App.c.background

                Rectangle {
                    width: parent.width
                    height: 0.5
                    color: App.c.divider
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.topMargin: 0.5
                    spacing: 0

                    Repeater {
                        model: shell.tabs.length

                        NavBarItem {
                            required property int index

                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            icon: shell.tabs[index].icon
                            selectedIcon: shell.tabs[index].selectedIcon
                            label: shell.tabs[index].short
                            selected: shell.tab === index
                            onTapped: shell.select(index)
                        }
                    }
                }
            }
        }
    }

    // A colleague's chat, asked of the navigator from the chat tab; the window opens it instead
    // while its pages cover the shell.
    Connections {
        target: App.navigator
        enabled: App.navigator.coveringPages === 0

        function onChatOpened(peer) {
            pages.push(chatThreadPage, { peer: peer });
        }
    }

    Component { id: chatThreadPage; ChatThreadScreen {} }

    // A task's detail, opened through the navigator: a side panel when wide, else a page.
    TaskDetailHost {
        active: App.navigator.coveringPages === 0
        pages: shell.pageStack
        snacks: App.snacks
    }

    // The window's snack bars: confirmations and refusals of the screens.
    SnackHostView {
        objectName: "shellSnack"
    }
}
