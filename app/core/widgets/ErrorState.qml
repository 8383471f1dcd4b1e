import QtQuick
import Vexlo

// A failure shown over the whole area with a way to try again. `error` is any value with
// `kind` (the ApiError kind's name, such as "network") and `message`.
//   ErrorState { anchors.fill: parent; error: state.error; onRetry: controller.load() }
EmptyState {
    id: root

    property var error: null
    readonly property string kind: error && error.kind !== undefined ? String(error.kind) : ""

    signal retry()

    icon: kind === "network" ? "cloud_off" : "error"
    title: Widgets.errorStateTitle(App.l, kind)
    message: error && error.message !== undefined ? String(error.message) : ""
    action: SecondaryButton {
        objectName: "retryButton"
        width: Math.max(140, implicitWidth)
        implicitHeight: 42
        label: App.l.text("errorStateRetry")
        onClicked: root.retry()
    }
}
