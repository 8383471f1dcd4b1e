import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// A page the navigator opened over the window (Navigator::openPage): the pushed manager panel,
// the company directory, the contacts ("contacts"), or, for a page whose screen is not part of
// this build yet, its title with a way back.
//   pages.push(navigatorPage, { page: "company", args: {} })
Item {
    id: root

    property string page
    property var args: ({})

    // Whose page it is (see PageOwners): the company's pages belong to the company session;
    // the lists that the providers give follow a switch of mailbox; the rest close on one.
    readonly property string ownerKind: ["managerPanel", "company", "mailboxes", "packages",
                                         "companyTasks", "companyChats", "invoices",
                                         "analytics"].includes(page)
                                        || (page === "deleteAccount" && args.manager === true)
                                        ? "company" : ""
    readonly property bool ownerFollows: ["directory", "contacts", "tasks", "settings"].includes(page)
    // The owner it was pushed with (see PageOwners), handed to the screens that act for it.
    property string owner: App.ownerKey(ownerKind)

    readonly property string title: {
        switch (page) {
        case "managerPanel": return App.l.text("shellManagerPanel");
        case "company": return App.l.text("companyTitle");
        case "directory": return App.l.text("dashDirectory");
        case "tasks": return App.l.text("shellTasks");
        case "mailboxes": return App.l.text("dashTeam");
        case "packages": return App.l.text("dashBuyAPackage");
        case "companyTasks": return App.l.text("dashTaskOverview");
        case "companyChats": return App.l.text("dashTeamChats");
        case "invoices": return App.l.text("dashInvoices");
        case "contacts": return App.l.text("contactsTitle");
        case "analytics": return App.l.text("staffAnalytics");
        case "deleteAccount": return root.args.manager ? App.l.text("deleteAccountManagerTitle") : App.l.text("deleteAccountTitle");
        case "settings": return App.l.text("moreSettingsTitle");
        default: return "";
        }
    }

    objectName: "navigatorPage"

    function back() {
        if (root.StackView.view)
            root.StackView.view.pop();
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.page === "managerPanel" ? dashboard
                         : root.page === "directory" ? directory
                         : root.page === "contacts" ? contacts
                         : root.page === "mailboxes" ? mailboxes
                         : root.page === "companyChats" ? companyChats
                         : root.page === "companyTasks" ? companyTasks
                         : root.page === "invoices" ? invoices
                         : root.page === "deleteAccount" ? deleteAccount
                         : root.page === "company" ? company
                         : root.page === "analytics" ? analytics
                         : root.page === "packages" ? packages
                         : root.page === "settings" ? settings : placeholder
    }

    // The manager panel's directory, under its title; its contacts row pushes the contacts.
    Component {
        id: directory

        Rectangle {
            color: App.c.background

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ToolBar {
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
                            onClicked: root.back()
                        }
                        AppText {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: root.title
                            textStyle: AppTypography.navTitle(App.c)
                        }
                    }
                }
                DirectoryScreen {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onContactsRequested: App.navigator.openPage("contacts", {})
                }
            }
        }
    }

    Component {
        id: contacts

        ContactsScreen {
            owner: root.owner
            onBackRequested: root.back()
        }
    }

    Component {
        id: invoices

        InvoicesScreen {
            initialFilter: root.args.filter !== undefined ? root.args.filter : "all"
            onBackRequested: root.back()
        }
    }

    Component {
        id: packages

        PackagesPage {
            onBackRequested: root.back()
        }
    }

    Component {
        id: deleteAccount

        DeleteAccountScreen {
            manager: root.args.manager === true
            onBackRequested: root.back()
            onCloseAllRequested: {
                if (root.StackView.view)
                    root.StackView.view.pop(null, StackView.Immediate);
            }
        }
    }

    Component {
        id: company

        CompanyScreen {
            onBackRequested: root.back()
            onCloseAllRequested: {
                if (root.StackView.view)
                    root.StackView.view.pop(null, StackView.Immediate);
            }
        }
    }

    Component {
        id: analytics

        CompanyAnalyticsScreen {
            domain: root.args.domain !== undefined ? String(root.args.domain) : ""
            onBackRequested: root.back()
        }
    }

    Component {
        id: dashboard

        ManagerDashboard {
            embedded: false
            onBackRequested: root.back()
        }
    }

    Component {
        id: mailboxes

        MailboxesScreen {
            domain: root.args.domain !== undefined ? String(root.args.domain) : ""
            onBackRequested: root.back()
            onCloseAllRequested: {
                if (root.StackView.view)
                    root.StackView.view.pop(null, StackView.Immediate);
            }
        }
    }

    // The settings hub under its title.
    Component {
        id: settings

        Rectangle {
            color: App.c.background

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                SettingsPageBar {
                    Layout.fillWidth: true
                    title: root.title
                    onBack: root.back()
                }
                MoreScreen {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    pages: root.StackView.view
                }
            }
        }
    }

    Component {
        id: companyChats

        CompanyChatsScreen {
            domain: root.args.domain !== undefined ? String(root.args.domain) : ""
            pages: root.StackView.view
            onBackRequested: root.back()
        }
    }

    Component {
        id: companyTasks

        CompanyTasksScreen {
            domain: root.args.domain !== undefined ? String(root.args.domain) : ""
            onBackRequested: root.back()
        }
    }

    Component {
        id: tasksArea
        TasksArea { pages: root.StackView.view }
    }

    Component {
        id: placeholderBody
        PlaceholderPage {
            title: root.title
            icon: "apartment"
        }
    }

    Component {
        id: placeholder

        Rectangle {
            color: App.c.background

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ToolBar {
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
                            onClicked: root.back()
                        }
                        AppText {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: root.title
                            textStyle: AppTypography.navTitle(App.c)
                        }
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: root.page === "tasks" ? tasksArea : placeholderBody
                }
            }
        }
    }
}
