import QtQuick
import Vexlo

// The hairline between two columns of a task table, as high as its row.
Rectangle {
    width: 0.5
    height: parent ? parent.height : 0
    color: App.c.divider
}
