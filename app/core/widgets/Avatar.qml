import QtQuick
import Vexlo

// A round picture of a person: the photo when one is given (encoded image bytes), else the
// initials of the name on a colour chosen by the seed (as a rule the e-mail address).
//   Avatar { name: person.name; seed: person.email; size: 38 }
Item {
    id: root

    property string name
    property string seed
    property real size: 40
    property var photo: null

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Widgets.colorFor(root.seed)
        visible: !photoItem.valid

        Text {
            anchors.centerIn: parent
            text: Widgets.initialsOf(App.l, root.name)
            textFormat: Text.PlainText
            color: "white"
            font.pointSize: root.size * 0.34 * 0.75
            font.weight: Font.DemiBold
            font.letterSpacing: 0.2
            lineHeightMode: Text.FixedHeight
            lineHeight: root.size * 0.34
        }
    }

    RoundPhoto {
        id: photoItem

        anchors.fill: parent
        bytes: root.photo ? root.photo : new ArrayBuffer(0)
        visible: valid
    }
}
