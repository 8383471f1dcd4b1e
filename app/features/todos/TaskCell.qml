import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Vexlo

// One cell of a task table row: its whole area is one button, as high as the row. The cell
// itself is where a picker it opens is anchored.
//   TaskCell { id: dueCell; width: 112; onClicked: pickers.editDue(dueCell, task, App.snacks) }
AbstractButton {
    id: cell

    height: parent ? parent.height : 44
    hoverEnabled: true
    background: Ripple {
        clip: true
        pressed: cell.pressed
        anchor: cell
        active: cell.down || cell.hovered
        color: App.c.pressed
    }
}
