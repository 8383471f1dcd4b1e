import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The page "Company": who manages the company, its domains with plan, mailboxes and end date,
// a way to buy hosting for another domain and, while no mailbox is signed in, a way to sign in
// with one. It shows the company session as held, and asks the mail service once to bring it up
// to date; a pull asks again.
//   CompanyScreen { onBackRequested: ...; onCloseAllRequested: ... }
Rectangle {
    id: root

    readonly property alias overview: overview

    signal backRequested()
    // Every page above the root is to close (before the sign-in screen shows).
    signal closeAllRequested()

    objectName: "companyScreen"
    color: App.c.background

    CompanyOverviewModel {
        id: overview

        app: App
    }

    Component.onCompleted: overview.refresh()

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
                    contentItem: AppIcon { name: "arrow_back"; color: App.c.text; width: 24; height: 24 }
                    onClicked: root.backRequested()
                }
                AppText {
                    objectName: "pageTitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: App.l.text("companyTitle")
                    textStyle: AppTypography.navTitle(App.c)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyState {
                objectName: "companyEmpty"
                visible: !overview.hasCompany
                anchors.fill: parent
                icon: "apartment"
                title: App.l.text("overviewNoHosting")
            }

            Flickable {
                id: list

                objectName: "companyList"
                visible: overview.hasCompany
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: Math.max(body.implicitHeight, height + 1)
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: body

                    width: list.width
                    topPadding: pull.running ? 48 : 8
                    bottomPadding: 56
                    spacing: 0

                    // Who manages the company.
                    RowLayout {
                        objectName: "companyHeader"
                        x: 16
                        width: parent.width - 32
                        height: 72
                        spacing: 12

                        PersonAvatar {
                            name: overview.label
                            email: overview.managerEmail
                            size: 48
                        }
                        Column {
                            Layout.fillWidth: true

                            AppText {
                                objectName: "companyLabel"
                                width: parent.width
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: overview.label
                                textStyle: AppTypography.rowTitle(App.c).withWeight(600)
                            }
                            AppText {
                                objectName: "managerLine"
                                width: parent.width
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: overview.managerLine
                                textStyle: AppTypography.rowSubtitle(App.c)
                            }
                        }
                    }

                    // No hosting yet: the catalogue, so that a first package is bought here.
                    Column {
                        objectName: "noHosting"
                        visible: overview.domains.length === 0
                        width: parent.width
                        spacing: 16

                        AppText {
                            objectName: "noHostingText"
                            x: 16
                            width: parent.width - 32
                            wrapMode: Text.Wrap
                            text: App.l.text("overviewNoHosting")
                            textStyle: AppTypography.bodyMuted(App.c)
                        }
                        Loader {
                            objectName: "catalogue"
                            active: parent.visible && !overview.coManager
                            width: parent.width
                            sourceComponent: PackagesSection {
                                width: parent ? parent.width : 0
                                showTitle: true
                            }
                        }
                    }

                    Column {
                        objectName: "domainSection"
                        visible: overview.domains.length > 0
                        width: parent.width

                        SectionHeader {
                            title: App.l.text("overviewMailboxes")
                            topGap: 16
                        }

                        Repeater {
                            model: overview.domains

                            SettingsRow {
                                required property var modelData

                                objectName: "domainRow"
                                icon: "alternate_email"
                                iconColor: modelData.entitled ? App.c.accent : App.c.danger
                                title: modelData.name
                                subtitle: modelData.subtitle
                                tappable: modelData.tappable
                                trailing: modelData.tappable ? null : chevron
                                onTapped: App.navigator.openPage("mailboxes", { domain: modelData.name })
                            }
                        }

                        SettingsRow {
                            objectName: "buyAnotherRow"
                            visible: !overview.coManager
                            icon: "add"
                            title: App.l.text("overviewBuyAnother")
                            subtitle: App.l.text("overviewBuyAnotherHint")
                            tappable: true
                            onTapped: App.navigator.openPage("packages", {})
                        }
                    }

                    // Signed in without a mailbox: the way to add one.
                    Column {
                        objectName: "signInHint"
                        visible: overview.signInOffered
                        x: 16
                        width: parent.width - 32
                        topPadding: 24
                        spacing: 12

                        AppText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: App.l.text("overviewSignInHint")
                            textStyle: AppTypography.bodyMuted(App.c)
                        }
                        SecondaryButton {
                            objectName: "signInButton"
                            width: parent.width
                            label: App.l.text("overviewSignIn")
                            // The sign-in screen is asked for first: closing the pages
                            // destroys this one.
                            onClicked: {
                                overview.signIn();
                                root.closeAllRequested();
                            }
                        }
                    }
                }
            }

            BusyPullRefresh {
                id: pull

                objectName: "companyPull"
                flickable: list
                busy: overview.refreshing
                onPulled: overview.refresh()
            }
        }
    }

    // The chevron of a row that cannot be tapped.
    Component {
        id: chevron

        AppIcon {
            name: "chevron_right"
            color: App.c.textTertiary
            width: 20
            height: 20
        }
    }
}
