import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A panel over the window for a short choice: from a window width of 1000 a dialog at most
// `maxWidth` wide with corners of 12, below that a sheet from the bottom with a drag handle
// that takes the height its content needs. Both use the palette's background and scroll a
// content that is too tall. `show(component, properties)` opens it with a new content made
// from `component`; the content closes it with `panel.finish(result)` when it has a `panel`
// property. `finished(result)` follows such a close, `dismissed()` any other.
//   AdaptivePanel { id: panel; onFinished: (result) => ... }   ...   panel.show(content, { ... })
Popup {
    id: root

    property real maxWidth: 440
    // The panel is a dialog (true) or a bottom sheet (false), by the window's width.
    readonly property bool wide: parent ? parent.width >= 1000 : false
    readonly property alias content: loader.item

    property bool resultGiven: false
    property var result

    signal finished(var result)
    signal dismissed()

    function show(component, properties) {
        resultGiven = false
        result = undefined
        loader.setSource("")
        loader.sourceComponent = null
        loader.sourceComponent = component
        if (loader.item) {
            for (const key in properties)
                loader.item[key] = properties[key]
            if (loader.item.panel !== undefined)
                loader.item.panel = root
        }
        open()
    }

    function finish(value) {
        result = value
        resultGiven = true
        close()
    }

    objectName: wide ? "adaptiveDialog" : "adaptiveSheet"
    parent: Overlay.overlay
    Material.theme: App.appTheme.materialTheme
    Material.accent: App.appTheme.accent
    modal: true
    focus: true
    Overlay.modal: Scrim {}
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    readonly property real room: parent ? parent.height - (wide ? 48 : 24) : 600
    width: parent ? (wide ? Math.min(maxWidth, parent.width - 48) : parent.width) : maxWidth
    height: Math.min(room, flick.contentHeight + topPadding + bottomPadding)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (wide ? (parent.height - height) / 2 : parent.height - height) : 0
    padding: 0
    topPadding: wide ? 16 : 8
    bottomPadding: 16

    background: Rectangle {
        color: App.c.background
        radius: root.wide ? 12 : 16
        // A sheet is square at the window's bottom edge.
        Rectangle {
            visible: !root.wide
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Flickable {
        id: flick

        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: column

            width: flick.width

            Rectangle {
                objectName: "dragHandle"
                visible: !root.wide
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 4
                radius: 2
                color: App.c.divider
            }

            Loader {
                id: loader

                width: parent.width
                onLoaded: item.width = Qt.binding(() => loader.width)
            }
        }
    }

    onClosed: {
        const given = resultGiven
        const value = result
        loader.sourceComponent = null
        if (given)
            finished(value)
        else
            dismissed()
    }
}
