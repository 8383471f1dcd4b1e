import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A task's detail at the right edge of a wide window, over the whole height: min(0.46 × the
// window's width, 560) wide, sliding in from the right, with a snack bar of its own. A click
// on the shade beside it closes it, as does the detail's Close. Narrowed below 1000 while it
// is open, it takes the whole window, as the detail's page would, and keeps what it shows.
Popup {
    id: panel

    property int taskId: 0
    property var viewBoard
    property SnackHost windowSnacks: null
    readonly property alias screen: detailScreen

    parent: Overlay.overlay
    Material.accent: App.appTheme.accent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle {
        color: Qt.rgba(App.c.shadow.r, App.c.shadow.g, App.c.shadow.b, App.c.isDark ? 0.45 : 0.22)
    }
    width: !parent ? 560 : TaskText.isWide(parent.width) ? Math.min(0.46 * parent.width, 560) : parent.width
    height: parent ? parent.height : 600
    x: parent ? parent.width - width : 0
    y: 0
    padding: 0
    Material.theme: App.appTheme.materialTheme
    Material.elevation: 12

    enter: Transition {
        NumberAnimation {
            property: "x"
            from: panel.parent ? panel.parent.width : 0
            to: panel.parent ? panel.parent.width - panel.width : 0
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.2, 0.0, 0.0, 1.0, 1.0, 1.0]
            duration: App.reduceMotion ? 0 : 250
        }
    }

    background: Rectangle {
        color: App.c.background
    }

    contentItem: TaskDetailScreen {
        id: detailScreen

        taskId: panel.taskId
        viewBoard: panel.viewBoard
        inPanel: true
        snacks: panelSnacks
        windowSnacks: panel.windowSnacks
        onCloseRequested: panel.close()
    }

    // The panel's own snack bars, drawn over its bottom edge.
    SnackHost {
        id: panelSnacks

        objectName: "panelSnacks"
    }

    SnackHostView {
        objectName: "panelSnack"
        parent: panel.contentItem
        host: panelSnacks
    }

    onClosed: destroy()
}
