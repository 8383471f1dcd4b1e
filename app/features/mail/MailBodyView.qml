import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// The HTML body of a message, as one block of the surrounding scrolling list (it does not
// scroll by itself), selectable and copyable (also through a selection menu on a right click or
// the menu key), with its pictures and links.
//   MailBodyView { html: detail.bodyHtml; lightBackground: detail.needsLightBg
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

    // A link of the body was clicked; the receiver decides whether it opens (MailLinks).
    signal link(string url)

    readonly property bool framed: body.framed
    // Framed bodies and bodies that need a light background sit on a white page.
    readonly property bool whitePage: framed || lightBackground
    readonly property int inset: !framed && lightBackground ? 16 : 0

    implicitHeight: page.height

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
            // The menu key opens the selection menu where the selection ends.
            Keys.onMenuPressed: {
                const at = edit.positionToRectangle(edit.selectionEnd)
                selectionMenu.show(Qt.point(at.x, at.y + at.height))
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
            onTriggered: edit.copy()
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
