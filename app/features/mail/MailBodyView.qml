import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The HTML body of a message, as one block of the surrounding scrolling list (it does not
// scroll by itself), selectable and copyable as text (also through a selection menu on a right
// click or the menu key), with its pictures and links.
//   MailBodyView { html: detail.bodyHtml; lightBackground: detail.needsLightBg; scroller: list
//                  remoteImages: state.remoteImages; message: detail; onLink: url => open(url) }
//
// The body is rendered without any script engine: MailBodyDocument sanitises the HTML and
// fills the text document of a read-only rich-text TextEdit with it and with every picture it
// names. A TextEdit (rather than an item painting a QTextDocument of its own) is used because
// Qt 6.4 gives it mouse and keyboard selection and copying; its document is reached through
// `textDocument`, whose resources MailBodyDocument fills before it hands over the HTML
// (`renderedHtml`), so the TextEdit never loads a picture on its own.
Item {
    id: root

    property string html
    property bool lightBackground: false
    // Whether pictures from the web may be fetched (the reader allowed them).
    property bool remoteImages: false
    // The MessageDetail the body belongs to, for its inline pictures.
    property var message: null
    // The list the body scrolls in, if any. The selection menu closes when it scrolls (the menu
    // would drift off its text), and the menu key opens it within the part of the body it shows.
    property Flickable scroller: null

    // A link of the body was clicked; the receiver decides whether it opens (MailLinks).
    signal link(string url)

    readonly property bool framed: body.framed
    // Framed bodies and bodies that need a light background sit on a white page.
    readonly property bool whitePage: framed || lightBackground
    readonly property int inset: !framed && lightBackground ? 16 : 0

    implicitHeight: page.height

    // Copies the selection as text only (MailBodyDocument.copy).
    function copySelection() {
        body.copy(edit.selectionStart, edit.selectionEnd)
    }

    // The part of the text in view, in the text's coordinates: within the scrolling list and the
    // window. Empty (zero width or height) when none of it is.
    function shownArea() {
        let left = 0, top = 0, right = edit.width, bottom = edit.height
        const clip = (item, width, height) => {
            const box = edit.mapFromItem(item, 0, 0, width, height)
            left = Math.max(left, box.x)
            top = Math.max(top, box.y)
            right = Math.min(right, box.x + box.width)
            bottom = Math.min(bottom, box.y + box.height)
        }
        if (root.scroller)
            clip(root.scroller, root.scroller.width, root.scroller.height)
        if (edit.Window.window)
            clip(null, edit.Window.width, edit.Window.height)
        return Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
    }

    Connections {
        target: root.scroller

        function onContentYChanged() { selectionMenu.close() }
        function onContentXChanged() { selectionMenu.close() }
    }

    Rectangle {
        id: page
        objectName: "mailBodyPage"

        width: root.width
        height: edit.implicitHeight + 2 * root.inset
        color: root.whitePage ? "#FFFFFF" : "transparent"
        radius: root.whitePage ? 8 : 0
        clip: root.framed

        TextEdit {
            id: edit
            objectName: "mailBodyText"

            readonly property var textStyle: AppTypography.body(App.c)

            x: root.inset
            y: root.inset
            width: page.width - 2 * root.inset
            // The rich-text renderer lays out no padding around a block, so the inner space
            // of the service's wrapper (data-vexlo-body) is given here.
            padding: body.hasBodyWrapper ? 16 : 0
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            persistentSelection: true
            textFormat: TextEdit.RichText
            text: body.renderedHtml
            wrapMode: TextEdit.Wrap
            font: textStyle.font
            color: body.textColor(root.framed, root.lightBackground, App.c)
            selectionColor: App.c.accentSoft
            selectedTextColor: color

            onLinkActivated: url => root.link(url)
            Keys.onMenuPressed: selectionMenu.show(selectionMenu.keyPoint())
            // The copy key copies as Copy in the menu does.
            Keys.onPressed: (event) => {
                if (event.matches(StandardKey.Copy)) {
                    root.copySelection()
                    event.accepted = true
                }
            }

            HoverHandler {
                cursorShape: edit.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
            // A right click opens it at the pointer; the selection stays as it was.
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => selectionMenu.show(point.position)
            }
        }
    }

    // The selection menu: Copy while some text is selected, and Select all. The body keeps the
    // keyboard when the menu closes, if it had it.
    Menu {
        id: selectionMenu

        property bool refocus: false

        // Opens the menu at `at`, a point of the body's text.
        function show(at) {
            refocus = edit.activeFocus
            popup(edit, at)
        }

        // Where the menu key opens the menu, in the text's coordinates: below the last line in
        // view of the selection (or of the cursor), else at the top of the part of the body in
        // view; moved so that the menu lies within that part where it fits there (a short body
        // keeps it below the line, as the window allows).
        function keyPoint() {
            const shown = root.shownArea()
            const end = edit.positionToRectangle(edit.selectionEnd)
            if (shown.width <= 0 || shown.height <= 0)
                return Qt.point(end.x, end.y + end.height)
            const first = edit.positionAt(shown.x, shown.y)
            const last = edit.positionAt(shown.x + shown.width, shown.y + shown.height)
            let at = Qt.point(shown.x, shown.y)
            if (edit.selectionEnd >= first && edit.selectionStart <= last) {
                const line = edit.positionToRectangle(Math.min(edit.selectionEnd, last))
                at = Qt.point(line.x, line.y + line.height)
            }
            // Along each axis: inside [from, from + room] where the menu's size fits in it.
            const inside = (value, from, room, size) =>
                room < size ? value : Math.max(from, Math.min(value, from + room - size))
            return Qt.point(inside(at.x, shown.x, shown.width, implicitWidth),
                            inside(at.y, shown.y, shown.height, implicitHeight))
        }

        objectName: "bodySelectionMenu"
        Material.background: App.c.surfaceRaised
        onClosed: {
            if (refocus)
                edit.forceActiveFocus()
        }

        MenuItem {
            objectName: "bodyCopy"
            text: App.l.text("msgBodyCopy")
            enabled: edit.selectedText.length > 0
            onTriggered: root.copySelection()
        }
        MenuItem {
            objectName: "bodySelectAll"
            text: App.l.text("msgBodySelectAll")
            onTriggered: edit.selectAll()
        }
    }

    MailBodyDocument {
        id: body

        app: App
        document: edit.textDocument
        html: root.html
        linkColor: body.linkColorOf(root.framed, root.lightBackground, App.c)
        remoteImages: root.remoteImages
        message: root.message
    }
}
