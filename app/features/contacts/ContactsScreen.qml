import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The personal contacts: a filter over names and addresses, a row per contact with a way to
// write to it, and the sheet that creates, edits and deletes a contact (the add button, a tap
// on a row). Contacts shared from the company directory are marked and cannot be edited.
// Pulled down, the list loads again. backRequested() asks the opener to close the page.
//   ContactsScreen { onBackRequested: pages.pop() }
Rectangle {
    id: screen

    signal backRequested()

    readonly property alias contacts: contacts
    // The contact sheet while it is open.
    property var editSheet: null
    // Whose contacts they are (see PageOwners); a page that follows a switch of mailbox is
    // handed the new owner, and the sheet opened for the earlier one closes.
    property string owner: App.ownerKey()

    onOwnerChanged: {
        if (editSheet)
            editSheet.close()
    }

    objectName: "contactsScreen"
    color: App.c.background

    ContactsModel {
        id: contacts

        app: App
    }

    // Opens the sheet for a row's contact, or for a new one without `row`.
    function edit(row) {
        editSheet = sheetComponent.createObject(screen, { contact: row || null, owner: screen.owner });
        editSheet.open();
    }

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
                    onClicked: screen.backRequested()
                }
                AppText {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: App.l.text("contactsTitle")
                    textStyle: AppTypography.navTitle(App.c)
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: contacts.body === "skeleton" ? skeleton
                             : contacts.body === "error" ? failure : loaded
        }
    }

    ComposeFab {
        objectName: "addContactButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        icon: "person_add"
        tooltip: App.l.text("contactsNew")
        onClicked: screen.edit(null)
    }

    Component {
        id: skeleton
        MailListSkeleton { objectName: "contactsSkeleton"; count: 9 }
    }

    Component {
        id: failure
        ErrorState {
            objectName: "contactsError"
            error: contacts.error
            onRetry: contacts.refresh()
        }
    }

    Component {
        id: loaded

        ColumnLayout {
            spacing: 0

            SearchField {
                objectName: "contactsFilter"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 4
                Layout.bottomMargin: 8
                hint: App.l.text("contactsSearchHint")
                text: contacts.filter
                onChanged: (text) => contacts.filter = text
                onCleared: contacts.filter = ""
            }

            ListView {
                id: rows

                objectName: "contactRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                model: contacts.rows
                delegate: contactRow
                onDragEnded: if (contentY < -64) contacts.refresh()

                EmptyState {
                    objectName: "contactsEmpty"
                    visible: contacts.body === "empty" || contacts.body === "noResults"
                    width: rows.width
                    height: Math.max(implicitHeight, rows.height * 0.7)
                    icon: contacts.body === "empty" ? "contacts" : "search_off"
                    title: App.l.text(contacts.body === "empty" ? "contactsEmptyTitle" : "contactsNoResults")
                    message: contacts.body === "empty" ? App.l.text("contactsEmptyMessage") : ""
                }
            }
        }
    }

    Component {
        id: contactRow

        ItemDelegate {
            id: row

            required property var modelData

            objectName: "contactRow"
            width: ListView.view ? ListView.view.width : 320
            height: 68
            hoverEnabled: !modelData.shared
            // A shared contact has no sheet: the tap does nothing.
            onClicked: if (!modelData.shared) screen.edit(modelData)

            contentItem: Item {
                PersonAvatar {
                    id: avatar

                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    size: 48
                    name: row.modelData.title
                    email: row.modelData.email
                }
                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: trailing.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    AppText {
                        objectName: "contactTitle"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.modelData.title
                        textStyle: AppTypography.rowTitle(App.c)
                    }
                    AppText {
                        objectName: "contactSubtitle"
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.modelData.subtitle
                        textStyle: AppTypography.rowSubtitle(App.c)
                    }
                }
                Row {
                    id: trailing

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Item {
                        objectName: "sharedMark"
                        visible: row.modelData.shared
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20

                        AppIcon {
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            name: "apartment"
                            color: App.c.textTertiary
                        }
                        HoverHandler { id: sharedHover }
                        ToolTip.visible: sharedHover.hovered
                        ToolTip.text: App.l.text("contactsShared")
                    }
                    ToolButton {
                        objectName: "writeButton"
                        anchors.verticalCenter: parent.verticalCenter
                        font.capitalization: Font.MixedCase
                        icon.source: "qrc:/Vexlo/assets/icons/edit.svg"
                        icon.width: 19
                        icon.height: 19
                        icon.color: App.c.textSecondary
                        Accessible.name: App.l.text("contactsWrite")
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("contactsWrite")
                        onClicked: App.navigator.compose({ mode: "fresh", to: row.modelData.email })
                    }
                }
            }
        }
    }

    Component {
        id: sheetComponent
        ContactEditSheet {}
    }
}
