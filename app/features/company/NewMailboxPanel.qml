import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// Shows the new-mailbox form over the window: from a window width of 700 as a dialog at most
// 520 wide, kept 24 from the edges, narrower as a sheet from the bottom with a drag handle
// that may take the full height. `show()` opens it with a fresh form; `finished(result)`
// follows a close with the created mailbox's values, `dismissed()` any other close (the close
// button, "Cancel", Escape, a tap beside it). A create that is still running when it closes
// completes all the same: its creator takes care of the result.
//   NewMailboxPanel { domain: "acme.az"; creator: page; onFinished: (result) => ... }
Popup {
    id: root

    property string domain
    property var creator: null
    // Dialog (true) or sheet (false), by the window's width.
    readonly property bool wide: parent ? parent.width >= 700 : true
    readonly property alias form: loader.item

    property bool resultGiven: false
    property var result

    signal finished(var result)
    signal dismissed()

    function show() {
        resultGiven = false;
        result = undefined;
        loader.active = false;
        loader.active = true;
        open();
    }

    function finish(value) {
        if (value !== undefined) {
            result = value;
            resultGiven = true;
        }
        close();
    }

    objectName: wide ? "newMailboxDialog" : "newMailboxSheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    Overlay.modal: Scrim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // A popup takes the window's style, not the screen's: the palette is set here.
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    Material.background: App.c.surface

    readonly property real room: parent ? parent.height - (wide ? 48 : 0) : 640
    width: parent ? (wide ? Math.min(520, parent.width - 48) : parent.width) : 520
    height: Math.min(room, (loader.item ? loader.item.implicitHeight : 0) + topPadding + bottomPadding)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (wide ? (parent.height - height) / 2 : parent.height - height) : 0
    padding: 0
    topPadding: wide ? 0 : 12
    bottomPadding: wide ? 0 : 8

    background: Rectangle {
        color: App.c.surface
        radius: 16
        // A sheet is square at the window's bottom edge.
        Rectangle {
            visible: !root.wide
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
        Rectangle {
            objectName: "dragHandle"
            visible: !root.wide
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 36
            height: 4
            radius: 2
            color: App.c.divider
        }
    }

    contentItem: Loader {
        id: loader

        active: false
        sourceComponent: NewMailboxForm {
            domain: root.domain
            creator: root.creator
            dialog: root.wide
            maxHeight: root.room - root.topPadding - root.bottomPadding
            onCloseRequested: (result) => root.finish(result)
        }
    }

    onOpened: if (wide && loader.item) loader.item.focusFirst()

    onClosed: {
        const given = resultGiven;
        const value = result;
        loader.active = false;
        if (given)
            finished(value);
        else
            dismissed();
    }
}
