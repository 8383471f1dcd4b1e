import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The colleague directory: the manager-panel row for a user with a company session, the
// company's staff grouped by mail domain with Chat and Write e-mail on every row but the
// user's own, and the way to the personal contacts (contactsRequested()). It has no title bar
// of its own. Pulled down, it loads the staff again.
//   DirectoryScreen { onContactsRequested: pages.push(contactsPage) }
Rectangle {
    id: screen

    signal contactsRequested()

    readonly property alias directory: directory

    objectName: "directoryScreen"
    color: App.c.background

    DirectoryModel {
        id: directory

        app: App
    }

    component StaffRow: Item {
        id: row

        required property var member

        width: parent ? parent.width : 320
        implicitHeight: 64

        PersonAvatar {
            id: avatar

            x: 16
            anchors.verticalCenter: parent.verticalCenter
            size: 44
            name: row.member.title
            email: row.member.email
        }

        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: buttons.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            AppText {
                objectName: "staffTitle"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.member.title
                textStyle: AppTypography.rowTitle(App.c).withWeight(Font.DemiBold)
            }
            AppText {
                objectName: "staffSubtitle"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.member.subtitle
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }

        Row {
            id: buttons

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.member.own
            width: visible ? implicitWidth : 0

            ToolButton {
                objectName: "chatButton"
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/forum.svg"
                icon.color: App.c.textSecondary
                Accessible.name: App.l.text("dirChat")
                ToolTip.visible: hovered
                ToolTip.text: App.l.text("dirChat")
                onClicked: directory.chat(row.member.email)
            }
            ToolButton {
                objectName: "writeButton"
                font.capitalization: Font.MixedCase
                icon.source: "qrc:/Vexlo/assets/icons/edit.svg"
                icon.color: App.c.textSecondary
                Accessible.name: App.l.text("dirWrite")
                ToolTip.visible: hovered
                ToolTip.text: App.l.text("dirWrite")
                onClicked: directory.write(row.member.email)
            }
        }
    }

    Flickable {
        id: flick

        objectName: "directoryList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        // Always a little taller than the view, so that it can be pulled.
        contentHeight: Math.max(column.implicitHeight, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -64) directory.refresh()

        BusyIndicator {
            objectName: "pullIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(8, -flick.contentY - 40)
            width: 28
            height: 28
            visible: flick.contentY < -24 || directory.refreshing
            running: visible
            Material.accent: App.c.accent
        }

        Column {
            id: column

            width: flick.width
            bottomPadding: 56

            SettingsRow {
                objectName: "managerPanelRow"
                visible: directory.managerRow
                icon: "apartment"
                iconColor: App.c.accent
                title: App.l.text("shellManagerPanel")
                subtitle: directory.managerSubtitle
                tappable: true
                onTapped: directory.openManagerPanel()
            }

            SectionHeader {
                title: App.l.text("dashDirectory")
                topGap: 12
            }

            RowsSkeleton {
                objectName: "staffSkeleton"
                visible: directory.body === "skeleton"
                count: 4
            }

            Item {
                visible: directory.body === "error"
                width: parent.width
                height: visible ? banner.height + 32 : 0

                ErrorBanner {
                    id: banner

                    objectName: "staffError"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    tone: "danger"
                    message: directory.errorMessage
                }
            }

            AppText {
                objectName: "staffEmpty"
                visible: directory.body === "empty"
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 16
                wrapMode: Text.Wrap
                text: App.l.text("dirEmpty")
                textStyle: AppTypography.rowSubtitle(App.c)
            }

            Repeater {
                model: directory.body === "list" ? directory.groups : []

                Column {
                    id: group

                    required property var modelData

                    width: column.width

                    AppText {
                        objectName: "domainHeader"
                        visible: group.modelData.header
                        x: 16
                        width: parent.width - 32
                        topPadding: 10
                        bottomPadding: 4
                        elide: Text.ElideRight
                        text: group.modelData.domain
                        textStyle: AppTypography.meta(App.c).withSize(12.5).withWeight(Font.DemiBold)
                                                            .withColor(App.c.textTertiary)
                    }

                    Repeater {
                        model: group.modelData.members

                        StaffRow {
                            required property var modelData

                            objectName: "staffRow"
                            member: modelData
                        }
                    }
                }
            }

            SectionHeader {
                title: App.l.text("dirMyContacts")
                topGap: 24
            }

            SettingsRow {
                objectName: "contactsRow"
                icon: "group"
                title: App.l.text("contactsTitle")
                tappable: true
                onTapped: screen.contactsRequested()
            }
        }
    }
}
