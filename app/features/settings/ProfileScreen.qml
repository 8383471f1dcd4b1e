import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The profile tab of both shells: the signed-in mailboxes and their storage, the company's
// pages, the settings hub, security, signing out and deleting the account, each shown only
// where the session calls for it. It keeps nothing of its own and follows the session at once.
// `pages` is the shell's page stack, where the two-step setup opens.
//   ProfileScreen { pages: shell.pageStack }
Rectangle {
    id: screen

    property StackView pages: null

    objectName: "profileScreen"
    color: App.c.background

    ProfileScreenModel {
        id: profile

        app: App
    }

    // A sign-out row ends without a chevron.
    Component {
        id: noChevron

        Item {}
    }

    ConfirmLogout {
        id: signOut
    }

    Component {
        id: twoFactorPage

        TwoFactorSetupScreen {
            onClosed: profile.twoFactorClosed()
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: content.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            width: scroller.width

            // Made only for a mailbox user: the mailboxes' counts and the storage are asked
            // for only then.
            Loader {
                width: parent.width
                active: profile.mailboxUser
                visible: active
                sourceComponent: AccountSwitcher { objectName: "profileAccounts" }
            }
            Loader {
                width: parent.width
                active: profile.mailboxUser
                visible: active
                sourceComponent: StorageRow {}
            }

            SectionHeader {
                objectName: "companySection"
                visible: profile.companyShown
                title: App.l.text("companyTitle")
            }
            SettingsGroup {
                visible: profile.companyShown

                SettingsRow {
                    objectName: "managerPanelRow"
                    icon: "bar_chart"
                    title: App.l.text("shellManagerPanel")
                    subtitle: profile.managerSubtitle
                    tappable: true
                    onTapped: App.navigator.openPage("managerPanel", {})
                }
                SettingsRow {
                    objectName: "mailboxesRow"
                    icon: "alternate_email"
                    title: App.l.text("profileMailboxes")
                    subtitle: App.l.text("profileManageCompany")
                    tappable: true
                    onTapped: App.navigator.openPage("company", {})
                }
            }

            SectionHeader {
                objectName: "settingsSection"
                title: App.l.text("moreSettingsTitle")
            }
            SettingsGroup {
                SettingsRow {
                    objectName: "settingsRow"
                    icon: "settings"
                    title: App.l.text("moreSettingsTitle")
                    tappable: true
                    onTapped: App.navigator.openPage("settings", {})
                }
            }

            SectionHeader {
                objectName: "securitySection"
                visible: profile.mailboxUser
                title: App.l.text("secTitle")
            }
            SettingsGroup {
                visible: profile.mailboxUser

                SettingsRow {
                    objectName: "twoFactorRow"
                    icon: "shield"
                    title: App.l.text("secTwoStep")
                    value: profile.twoFactorValue
                    tappable: true
                    onTapped: {
                        if (screen.pages)
                            screen.pages.push(twoFactorPage);
                    }
                }
                SettingsRow {
                    objectName: "passwordRow"
                    icon: "lock"
                    title: App.l.text("morePasswordDevices")
                    tappable: true
                    onTapped: App.navigator.openSecurity()
                }
            }

            Item { width: 1; height: 8 }
            SettingsGroup {
                SettingsRow {
                    objectName: "signOutRow"
                    visible: profile.mailboxUser
                    icon: "logout"
                    title: App.l.text("loginSignOut")
                    destructive: true
                    tappable: profile.signOutReady
                    trailing: noChevron
                    onTapped: signOut.ask()
                }
                SettingsRow {
                    objectName: "signOutCorvaneRow"
                    visible: profile.managerSession
                    icon: "logout"
                    title: App.l.text("profileSignOutCorvane")
                    destructive: true
                    tappable: true
                    trailing: noChevron
                    onTapped: profile.signOutOfCorvane()
                }
            }

            Item { width: 1; height: 8; visible: deletion.visible }
            SettingsGroup {
                id: deletion

                visible: profile.mailboxDeletable || profile.managerSession

                SettingsRow {
                    objectName: "deleteAccountRow"
                    visible: profile.mailboxDeletable
                    icon: "delete"
                    title: App.l.text("deleteAccountTitle")
                    destructive: true
                    tappable: true
                    onTapped: App.navigator.openPage("deleteAccount", { manager: false })
                }
                SettingsRow {
                    objectName: "deleteManagerRow"
                    visible: profile.managerSession
                    icon: "delete"
                    title: App.l.text("deleteAccountManagerTitle")
                    destructive: true
                    tappable: true
                    onTapped: App.navigator.openPage("deleteAccount", { manager: true })
                }
            }
        }
    }
}
