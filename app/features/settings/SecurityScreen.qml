import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// How the account is protected: the two-step card, the way to a new password and the sessions
// on every device with the means to close them. A full page of the window's StackView.
Page {
    id: screen

    objectName: "securityScreen"

    // The account whose security it shows; its password and two-step pages act for it too (see PageOwners).
    property string owner: App.ownerKey()

    function close() {
        if (StackView.view)
            StackView.view.pop();
    }

    background: Rectangle { color: App.c.background }
    header: SettingsPageBar {
        title: App.l.text("secTitle")
        onBack: screen.close()
    }

    SecurityScreenModel {
        id: security

        app: App
    }

    Component {
        id: setupPage

        TwoFactorSetupScreen {
            owner: screen.owner
            onClosed: security.refreshStatus()
        }
    }

    Component {
        id: passwordPage

        ChangePasswordScreen {
            owner: screen.owner
            onChanged: {
                if (screen.StackView.view)
                    screen.StackView.view.pop(screen);
            }
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: content.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content

            width: scroller.width

            SectionHeader {
                objectName: "signInSection"
                title: App.l.text("secSignIn")
            }

            SettingsRow {
                objectName: "twoFactorCard"
                title: App.l.text("secTwoStep")
                subtitle: security.cardSubtitle
                icon: security.cardIcon
                iconColor: security.cardTone === "success" ? App.c.success
                           : security.cardTone === "danger" ? App.c.danger : App.c.textTertiary
                tappable: security.cardState === "value"
                trailing: security.cardState === "error" ? refreshButton : null
                onTapped: screen.StackView.view.push(setupPage)
            }

            SettingsRow {
                objectName: "passwordRow"
                icon: "password"
                title: App.l.text("secChangePassword")
                subtitle: App.l.text("secMailboxPassword")
                tappable: true
                onTapped: screen.StackView.view.push(passwordPage)
            }

            SectionHeader {
                objectName: "sessionsSection"
                title: App.l.text("secActiveSessions")
            }

            RowsSkeleton {
                visible: security.sessionsState === "loading"
                count: 3
            }

            Item {
                visible: security.sessionsState === "error"
                width: parent.width
                height: visible ? sessionsBanner.height + 32 : 0

                ErrorBanner {
                    id: sessionsBanner

                    objectName: "sessionsError"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    message: security.sessionsError
                }
            }

            Repeater {
                model: security.sessions

                SettingsRow {
                    id: sessionRow

                    required property var modelData

                    objectName: "session"
                    icon: modelData.icon
                    iconColor: modelData.current ? App.c.accent : App.c.textTertiary
                    title: modelData.title
                    subtitle: modelData.subtitle
                    trailing: modelData.current ? null : closeButton

                    Component {
                        id: closeButton

                        ToolButton {
                            objectName: "closeSession"
                            font.capitalization: Font.MixedCase
                            contentItem: IconBox { name: "logout"; color: App.c.danger; size: 19 }
                            ToolTip.visible: hovered
                            ToolTip.text: App.l.text("secCloseSession")
                            Accessible.name: App.l.text("secCloseSession")
                            onClicked: security.revoke(sessionRow.modelData.id)
                        }
                    }
                }
            }

            Item {
                visible: security.othersShown
                width: parent.width
                height: visible ? 46 + 32 : 0

                SecondaryButton {
                    objectName: "signOutOthers"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    label: App.l.text("secSignOutOthers")
                    onClicked: security.revokeOthers()
                }
            }
        }
    }

    Component {
        id: refreshButton

        ToolButton {
            objectName: "statusRefresh"
            font.capitalization: Font.MixedCase
            contentItem: IconBox { name: "refresh"; color: App.c.textSecondary; size: 20 }
            onClicked: security.refreshStatus()
        }
    }
}
