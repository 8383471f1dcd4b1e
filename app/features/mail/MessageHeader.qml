import QtQuick
import QtQuick.Controls
import Vexlo

// The header of the message screen: the sender with the date and the recipient chip, and,
// while expanded, the recipients by group, the folder and the full date with the size.
Column {
    id: root

    property var view: ({})
    property bool expanded: false

    signal expandToggled()
    signal personTapped(string email)

    width: parent ? parent.width : implicitWidth
    bottomPadding: 14

    Row {
        x: 16
        width: root.width - 32
        spacing: 12

        PersonAvatar {
            objectName: "senderAvatar"
            size: 44
            name: root.view.avatarName || "?"
            email: root.view.avatarEmail || "?"

            TapHandler { onTapped: root.personTapped(root.view.senderEmail || "") }
        }

        Column {
            width: parent.width - 56
            spacing: 4

            AppText {
                objectName: "sender"
                width: parent.width
                elide: Text.ElideRight
                text: root.view.sender || ""
                textStyle: AppTypography.sender(App.c, false)

                TapHandler { onTapped: root.personTapped(root.view.senderEmail || "") }
            }

            Row {
                spacing: 10

                AppText {
                    objectName: "headerDate"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.view.headerDate || ""
                    textStyle: AppTypography.meta(App.c)
                }

                AbstractButton {
                    id: chip

                    objectName: "recipientChip"
                    visible: (root.view.recipientCount || 0) > 0
                    implicitWidth: chipRow.implicitWidth + 16
                    implicitHeight: 24
                    Accessible.role: Accessible.Button
                    Accessible.name: root.view.recipientsLabel || ""
                    onClicked: root.expandToggled()

                    background: Rectangle { radius: 12; color: App.c.fill }
                    contentItem: Row {
                        id: chipRow

                        leftPadding: 8
                        spacing: 3

                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14; height: 14
                            name: "person"
                            color: App.c.textSecondary
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(root.view.recipientCount || 0)
                            textStyle: AppTypography.meta(App.c)
                        }
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16; height: 16
                            name: root.expanded ? "expand_less" : "expand_more"
                            color: App.c.textSecondary
                        }
                    }
                }
            }
        }
    }

    Column {
        objectName: "recipientDetails"
        x: 16
        width: root.width - 32
        visible: root.expanded
        topPadding: 12
        spacing: 10

        Repeater {
            model: root.expanded ? (root.view.groups || []) : []

            Column {
                id: group

                required property var modelData

                width: parent.width
                spacing: 6

                AppText {
                    text: group.modelData.label
                    textStyle: AppTypography.groupLabel(App.c)
                }

                Flow {
                    width: parent.width
                    spacing: 6

                    Repeater {
                        model: group.modelData.addresses

                        AbstractButton {
                            id: person

                            required property var modelData

                            implicitWidth: personRow.implicitWidth + 14
                            implicitHeight: 28
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.display
                            onClicked: root.personTapped(modelData.email)

                            background: Rectangle { radius: 14; color: App.c.fill }
                            contentItem: Row {
                                id: personRow

                                leftPadding: 3
                                spacing: 6

                                PersonAvatar {
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: 22
                                    name: person.modelData.display
                                    email: person.modelData.email
                                }
                                AppText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: person.modelData.display
                                    textStyle: AppTypography.meta(App.c).withColor(App.c.text)
                                }
                            }
                        }
                    }
                }
            }
        }

        AppText {
            text: App.l.text("msgFolder")
            textStyle: AppTypography.groupLabel(App.c)
        }
        AppText {
            objectName: "folderTitle"
            text: root.view.folderTitle || ""
            textStyle: AppTypography.meta(App.c).withColor(App.c.text)
        }
        AppText {
            objectName: "metaLine"
            visible: text !== ""
            text: root.view.meta || ""
            textStyle: AppTypography.meta(App.c)
        }
    }
}
