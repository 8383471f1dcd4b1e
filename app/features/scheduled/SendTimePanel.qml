import QtQuick
import Vexlo

// The send-time picker in an adaptive panel: `showFor(target, current)` opens it; `finished`
// gives the target's result after a successful "Schedule", `dismissed` follows any other close.
//   SendTimePanel { id: sendLater; onFinished: (message) => ... }   ...   sendLater.showFor(target)
AdaptivePanel {
    id: root

    function showFor(target, current) {
        show(picker, { target: target, current: current })
    }

    Component {
        id: picker
        SendTimePicker {}
    }
}
