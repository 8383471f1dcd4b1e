import QtQuick
import Vexlo

// One contact of the pro preview's grid: icon, gap and the text on one line within `avail`.
Row {
    id: root

    property var contact: null
    property real k: 1
    property string family: ""
    property color accent
    property real avail: Number.POSITIVE_INFINITY

    readonly property real naturalWidth: mark.width + spacing + label.naturalWidth

    objectName: "contactCell"
    spacing: 8 * k

    SignatureIconWidget {
        id: mark

        anchors.verticalCenter: parent.verticalCenter
        icon: root.contact ? root.contact.icon : ""
        size: 18 * root.k
        color: root.accent
    }

    SignatureText {
        id: label

        objectName: "contactText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.contact ? root.contact.text : ""
        size: 13
        k: root.k
        family: root.family
        oneLine: true
        avail: root.avail - mark.width - root.spacing
    }
}
