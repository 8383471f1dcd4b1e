import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The frame of the person sheet over the window: from a window width of 1000 a dialog at most
// 420 wide and 640 high with corners of 12, below that a sheet from the bottom that takes 92%
// of the window's height with its top corners rounded by 18. `showPersonSheet(email, name)`
// opens it with a new sheet; mailsRequested(email, attachments) follows a tap on "View
// emails" or "View attachments", once the sheet has closed.
//   PersonSheetPopup { id: person; onMailsRequested: (email, attachments) => ... }
Popup {
    id: root

    readonly property bool wide: parent ? parent.width >= 1000 : false
    readonly property alias sheet: loader.item

    signal mailsRequested(string email, bool attachments)

    function showPersonSheet(email, name) {
        loader.active = false;
        loader.email = email;
        loader.name = name || "";
        loader.active = true;
        open();
    }

    objectName: wide ? "personDialog" : "personBottomSheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    Overlay.modal: Scrim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    Material.background: App.c.background

    width: parent ? (wide ? Math.min(420, parent.width - 48) : parent.width) : 420
    height: parent ? (wide ? Math.min(640, parent.height - 48, loader.contentHeight + topPadding + bottomPadding)
                           : Math.round(parent.height * 0.92)) : 640
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (wide ? (parent.height - height) / 2 : parent.height - height) : 0
    padding: 0
    topPadding: wide ? 8 : 12

    background: Rectangle {
        color: App.c.background
        radius: root.wide ? 12 : 18
        // A sheet is square at the window's bottom edge.
        Rectangle {
            visible: !root.wide
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Loader {
        id: loader

        property string email
        property string name
        readonly property real contentHeight: item ? item.contentHeight : 0

        active: false
        sourceComponent: PersonSheet {
            email: loader.email
            name: loader.name
            dialog: root.wide
            onCloseRequested: root.close()
            onMailsRequested: (attachments) => {
                const email = loader.email;
                root.close();
                root.mailsRequested(email, attachments);
            }
        }
    }

    onClosed: loader.active = false
}
