import QtQuick
import Vexlo

// The photo (a square of base·k, a disc or rounded by 12k) and below it the logo (base·k wide,
// its height by its proportions), 10k apart when both show. A picture shows only when its
// bytes are given and decode; with neither the column is hidden (`shown` false).
Column {
    id: root

    property real base: 96
    property real k: 1
    property var photo: null
    property var logo: null
    property bool circle: false

    readonly property bool photoShown: photoItem.valid
    readonly property bool logoShown: logoItem.valid
    readonly property bool shown: photoShown || logoShown
    readonly property real naturalWidth: shown ? base * k : 0
    readonly property real naturalHeight: (photoShown ? photoItem.height : 0) + (logoShown ? logoItem.height : 0)
                                          + (photoShown && logoShown ? spacing : 0)

    visible: shown
    spacing: photoShown && logoShown ? 10 * k : 0

    RoundPhoto {
        id: photoItem

        objectName: "signaturePhoto"
        bytes: root.photo ? root.photo : new ArrayBuffer(0)
        width: root.base * root.k
        height: width
        cornerRadius: root.circle ? -1 : 12 * root.k
        visible: valid
    }

    RoundPhoto {
        id: logoItem

        objectName: "signatureLogo"
        bytes: root.logo ? root.logo : new ArrayBuffer(0)
        width: root.base * root.k
        height: valid && imageSize.width > 0 ? width * imageSize.height / imageSize.width : 0
        cornerRadius: 0
        visible: valid
    }
}
