import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// How a group's tasks divide among the statuses (by effective status): one segment per status
// that occurs, as wide as its share, in status order; a plain bar without tasks.
//   StatusDistributionBar { tasks: groupTasks; height: 6 }
Item {
    id: root

    property var tasks: []
    readonly property var shares: TaskText.statusShares(tasks)
    readonly property int total: tasks.length
    readonly property string summary: TaskText.statusSharesText(App.l, tasks)

    implicitHeight: 6
    implicitWidth: 148
    Accessible.role: Accessible.StaticText
    Accessible.name: summary

    Rectangle {
        objectName: "emptyTrack"
        visible: root.total === 0
        anchors.fill: parent
        radius: root.height
        color: App.c.fill
    }

    // The outer ends are round; where two segments meet the edge is straight.
    Row {
        anchors.fill: parent

        Repeater {
            model: root.shares

            Item {
                required property var modelData
                required property int index
                readonly property bool first: index === 0
                readonly property bool last: index === root.shares.length - 1

                objectName: "statusSegment"
                width: root.total > 0 ? root.width * modelData.count / root.total : 0
                height: root.height
                clip: true

                Rectangle {
                    x: parent.first ? 0 : -root.height
                    width: parent.width + (parent.first ? 0 : root.height) + (parent.last ? 0 : root.height)
                    height: parent.height
                    radius: root.height
                    color: TaskText.statusColor(App.c, parent.modelData.status)
                }
            }
        }
    }

    HoverHandler {
        id: hover
    }
    PlainToolTip {
        shown: hover.hovered && root.summary !== ""
        text: root.summary
    }
}
