import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One message: subject, sender and recipients, body, attachments and the rest of its thread,
// with star, archive, delete, unread, spam, "show images", reply, reply to all and forward.
//   MessageScreen { uid: m.uid; folder: m.folderId; listRef: current; closeAction: () => ... }
//
// `closeAction` is the reader pane's close; without it the screen is a pushed route, shows a
// back control and leaves its StackView when it closes. Reply, reply to all, forward and
// "mailto:" links open the compose screen through App.navigator. What else lies outside the
// screen is asked for with signals the opener connects: personRequested(email, name) the person
// sheet and messageRequested(uid, folder, listRef) a message of the thread; notices go to the
// window's snack bar from the model.
Rectangle {
    id: screen

    property int uid
    property string folder
    // The folder id of the list the message was opened through; "" for none.
    property string listRef: ""
    // Whose message it is (see PageOwners): the mailbox that pushed the page.
    property string owner: App.ownerKey()
    property var closeAction: null

    signal personRequested(string email, string name)
    signal messageRequested(int uid, string folder, string listRef)

    readonly property var v: screenModel.view
    property bool expanded: false

    color: App.c.background

    function close() {
        if (closeAction)
            closeAction();
        else if (StackView.view)
            StackView.view.pop();
    }

    MessageScreenModel {
        id: screenModel

        app: App
        uid: screen.uid
        folder: screen.folder
        listRef: screen.listRef
        owner: screen.owner

        onCloseRequested: screen.close()
        onPersonRequested: (email, name) => screen.personRequested(email, name)
    }

    component BarAction: ToolButton {
        id: action
        font.capitalization: Font.MixedCase

        property string glyph: ""
        property color tint: App.c.textSecondary

        implicitWidth: 40
        implicitHeight: 40
        ToolTip.visible: hovered && Accessible.name !== ""
        ToolTip.text: Accessible.name
        ToolTip.delay: 600

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: action.glyph
                color: action.tint
            }
        }
    }

    component ReplyButton: AbstractButton {
        id: reply

        property string mode
        property string glyph
        property string label

        objectName: "compose_" + mode
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        onClicked: screenModel.compose(mode)

        background: Rectangle { color: reply.hovered ? App.c.hover : "transparent" }
        contentItem: Column {
            spacing: 2
            topPadding: 8

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 22
                height: 22
                name: reply.glyph
                color: App.c.textSecondary
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: reply.label
                textStyle: AppTypography.meta(App.c)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !screenModel.gone

        // --- top bar ---------------------------------------------------------------------------
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 52

            BarAction {
                objectName: "backButton"
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                visible: !screen.closeAction
                glyph: "arrow_back"
                tint: App.c.text
                onClicked: screen.close()
            }

            Row {
                objectName: "topActions"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                visible: screen.v.topBar === true

                BarAction {
                    objectName: "starButton"
                    glyph: screen.v.starred ? "star" : "star_border"
                    tint: screen.v.starred ? App.c.warning : App.c.textSecondary
                    Accessible.name: screen.v.starred ? App.l.text("msgRemoveStar") : App.l.text("msgAddStar")
                    onClicked: screenModel.toggleStar()
                }
                BarAction {
                    objectName: "archiveButton"
                    glyph: "archive"
                    Accessible.name: App.l.text("msgArchive")
                    onClicked: screenModel.archive()
                }
                BarAction {
                    objectName: "deleteButton"
                    glyph: "delete"
                    Accessible.name: App.l.text("msgDelete")
                    onClicked: screenModel.trash()
                }
                BarAction {
                    id: moreButton

                    objectName: "moreButton"
                    glyph: "more_vert"
                    Accessible.name: App.l.text("msgMore")
                    onClicked: moreMenu.open()

                    Menu {
                        id: moreMenu

                        objectName: "moreMenu"
                        y: moreButton.height
                        // A popup takes the window's style, not the screen's: the palette is set here.
                        Material.theme: App.appTheme.materialTheme
                        Material.background: App.c.surfaceRaised

                        MenuItem {
                            objectName: "menuUnread"
                            text: App.l.text("msgMarkUnread")
                            onTriggered: screenModel.markUnread()
                        }
                        MenuItem {
                            objectName: "menuSpam"
                            text: App.l.text("msgMarkSpam")
                            onTriggered: screenModel.spam()
                        }
                        MenuItem {
                            objectName: "menuImages"
                            text: App.l.text("msgShowImages")
                            visible: screen.v.showImages === true
                            height: visible ? implicitHeight : 0
                            onTriggered: screenModel.showImages()
                        }
                    }
                }
            }
        }

        // --- body ------------------------------------------------------------------------------
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (screen.v.body) {
                case "skeleton": return skeleton;
                case "error": return failure;
                case "message": return message;
                default: return null;
                }
            }
        }

        // --- bottom bar ------------------------------------------------------------------------
        Rectangle {
            objectName: "bottomBar"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 58 : 0
            visible: screen.v.bottomBar === true
            color: App.c.surface

            AppDivider { anchors.top: parent.top }

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 1
                spacing: 0

                ReplyButton { mode: "reply"; glyph: "reply"; label: App.l.text("msgReply") }
                ReplyButton {
                    mode: "replyAll"
                    glyph: "reply_all"
                    label: App.l.text("msgReplyAll")
                    visible: screen.v.replyAll === true
                }
                ReplyButton { mode: "forward"; glyph: "forward"; label: App.l.text("msgForward") }
            }
        }
    }

    Component {
        id: skeleton

        MailListSkeleton { objectName: "messageSkeleton"; count: 5 }
    }

    Component {
        id: failure

        ErrorState {
            objectName: "messageError"
            error: screen.v.shownError
            onRetry: screenModel.retry()
        }
    }

    Component {
        id: message

        MessageContent {
            view: screen.v
            expanded: screen.expanded
            onExpandToggled: screen.expanded = !screen.expanded
            onPersonTapped: email => screenModel.openPerson(email)
            onShowImages: screenModel.showImages()
            onLink: url => screenModel.openLink(url)
            onAttachmentTapped: index => screenModel.openAttachment(index)
            onThreadTapped: entry => screen.messageRequested(entry.uid, entry.folder, entry.listRef)
        }
    }
}
