import QtQuick
import QtQuick.Controls
import Vexlo

// The settings hub: the account card and its storage, then the mail settings, security,
// appearance, notifications, facts about this installation and signing out, in one scrolling
// list. Pages it opens are pushed on `pages`, the StackView it is shown in.
//   MoreScreen { pages: shell.pageStack }
Rectangle {
    id: screen

    property StackView pages: null

    function push(page) {
        if (screen.pages)
            screen.pages.push(page);
    }

    objectName: "moreScreen"
    color: App.c.background

    MoreScreenModel {
        id: hub

        app: App
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: content.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            x: Math.max(0, (scroller.width - width) / 2)
            y: 8
            width: Math.min(scroller.width, 720)

            AccountCard {}

            StorageRow {}

            SectionHeader { title: App.l.text("moreMail") }
            SettingsGroup {
                SettingsRow {
                    objectName: "signatureRow"
                    icon: "edit"
                    title: App.l.text("sigTitle")
                    tappable: true
                    onTapped: screen.push(signaturePage)
                }
                UndoSendRow {}
            }

            SectionHeader { title: App.l.text("secTitle") }
            SettingsGroup {
                SettingsRow {
                    objectName: "twoFactorRow"
                    icon: "verified_user"
                    title: App.l.text("secTwoStep")
                    value: hub.twoFactorValue
                    tappable: true
                    onTapped: screen.push(twoFactorPage)
                }
                SettingsRow {
                    objectName: "passwordDevicesRow"
                    icon: "password"
                    title: App.l.text("morePasswordDevices")
                    tappable: true
                    onTapped: screen.push(securityPage)
                }
                SettingsRow {
                    objectName: "deleteAccountRow"
                    visible: hub.deletable
                    icon: "delete"
                    title: App.l.text("moreDeleteAccount")
                    destructive: true
                    tappable: true
                    onTapped: App.navigator.openPage("deleteAccount", { manager: false })
                }
            }

            SectionHeader { title: App.l.text("moreAppearance") }
            SettingsGroup {
                ThemeRow {}
                LanguageRow {}
            }
            SettingsGroup {
                NotifyRow {}
                SoundsRow {}
                NotifyTestRow {}
            }

            SectionHeader { title: App.l.text("moreAbout") }
            SettingsGroup {
                SettingsRow {
                    objectName: "serverRow"
                    icon: "storage"
                    title: App.l.text("moreServer")
                    value: hub.serverHost
                }
                SettingsRow {
                    objectName: "versionRow"
                    icon: "info"
                    title: App.l.text("moreVersion")
                    value: hub.version
                }
                SettingsRow {
                    objectName: "privacyRow"
                    icon: "shield"
                    title: App.l.text("morePrivacy")
                    tappable: true
                    onTapped: hub.openPrivacyPolicy()
                }
            }

            Item { width: 1; height: 24 }
            SettingsGroup {
                SettingsRow {
                    objectName: "signOutRow"
                    icon: "logout"
                    title: App.l.text("moreSignOut")
                    destructive: true
                    tappable: hub.signOutEnabled
                    // No chevron: it opens no page.
                    trailing: Component { Item {} }
                    onTapped: signOut.ask()
                }
            }
        }
    }

    ConfirmLogout {
        id: signOut
    }

    Component {
        id: signaturePage

        SignatureScreen {
            onCloseRequested: {
                if (StackView.view)
                    StackView.view.pop();
            }
        }
    }

    Component {
        id: twoFactorPage

        TwoFactorSetupScreen {
            onClosed: hub.refreshTwoFactor()
        }
    }

    Component {
        id: securityPage

        SecurityScreen {}
    }
}
