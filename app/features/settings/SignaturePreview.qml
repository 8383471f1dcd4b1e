import QtQuick
import Vexlo

// A template signature drawn on screen, close to what its HTML shows in a mail program: the
// same five layouts, sizes, fonts, colours and texts. Without state: it follows what it is
// given. `fields` and `style` are a SignatureFields and a SignatureStyle (or maps, see
// SignaturePreviewValues); `photoImage` and `logoImage` are encoded image bytes or null. The
// photo shows only when the fields switch it on and its bytes decode; the logo the same. The
// preview is as wide as its content needs; given a smaller width, its texts wrap.
//   SignaturePreview { template: "pro"; fields: f; style: s; photoImage: photo; width: 420 }
Item {
    id: root

    property string template: "pro"
    property var fields: null
    property var style: null
    property var photoImage: null
    property var logoImage: null

    readonly property alias values: v
    readonly property real k: v.k
    readonly property color secondary: "#5A6D65"
    readonly property var shownPhoto: v.photoOn ? root.photoImage : null
    readonly property var shownLogo: v.logoOn ? root.logoImage : null

    implicitWidth: layout.item ? layout.item.implicitWidth : 0
    implicitHeight: layout.item ? layout.item.height : 0

    SignaturePreviewValues {
        id: v

        templateName: root.template
        fields: root.fields
        style: root.style
    }

    Loader {
        id: layout

        sourceComponent: {
            switch (v.layout) {
            case "classic": return classic;
            case "minimal": return minimal;
            case "card": return card;
            case "compact": return compact;
            }
            return pro;
        }
    }

    // A horizontal rule with 10k above and below.
    component Rule: Item {
        property real k: 1
        property real lineWidth: 0

        width: lineWidth
        height: 20 * k + 1

        Rectangle {
            y: 10 * parent.k
            width: parent.width
            height: 1
            color: "#E6EAE8"
        }
    }

    Component {
        id: pro

        Rectangle {
            id: box

            readonly property real padH: 20 * root.k
            readonly property real padV: 18 * root.k
            readonly property real gap: left.shown ? 18 * root.k : 0
            readonly property real textAvail: width - 2 * padH - left.naturalWidth - gap
            readonly property real textNatural: Math.max(name.naturalWidth, title.visible ? title.naturalWidth : 0,
                                                         company.visible ? company.naturalWidth : 0,
                                                         grid.visible ? grid.naturalWidth : 0,
                                                         socials.visible ? socials.implicitWidth : 0)
            readonly property real textWidth: Math.min(textNatural, textAvail)

            implicitWidth: 2 * padH + left.naturalWidth + gap + textNatural
            width: Math.min(implicitWidth, root.width)
            height: 2 * padV + Math.max(left.naturalHeight, texts.height)
            color: "#FFFFFF"
            border.width: 1
            border.color: "#E6EAE8"
            radius: 16 * root.k

            SignatureLeftColumn {
                id: left

                objectName: "leftColumn"
                x: box.padH
                y: box.padV
                base: 96
                k: root.k
                photo: root.shownPhoto
                logo: root.shownLogo
                circle: v.circlePhoto
            }

            Column {
                id: texts

                objectName: "texts"
                x: box.padH + left.naturalWidth + box.gap
                y: box.padV

                SignatureText {
                    id: name

                    objectName: "nameLine"
                    text: v.nameLine
                    size: 22
                    bold: true
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureText {
                    id: title

                    visible: v.title !== ""
                    text: v.title
                    size: 13
                    color: root.secondary
                    topPadding: 4 * root.k
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureText {
                    id: company

                    visible: v.company !== ""
                    text: v.company
                    size: 13
                    color: root.secondary
                    topPadding: 2 * root.k
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                Rule {
                    visible: grid.visible
                    k: root.k
                    lineWidth: box.textWidth
                }

                SignatureContactGrid {
                    id: grid

                    objectName: "contactGrid"
                    visible: v.contacts.length > 0
                    contacts: v.contacts
                    k: root.k
                    family: v.fontFamily
                    accent: v.accent
                    avail: box.textAvail
                }

                Rule {
                    visible: socials.visible
                    k: root.k
                    lineWidth: box.textWidth
                }

                SignatureSocialRow {
                    id: socials

                    visible: v.socials.length > 0
                    icons: v.socials
                    k: root.k
                    accent: v.accent
                }
            }
        }
    }

    Component {
        id: classic

        Item {
            id: box

            readonly property real gap: left.shown ? 14 * root.k : 0
            readonly property real inset: 3 + 14 * root.k
            readonly property real textAvail: width - left.naturalWidth - gap - inset
            readonly property real textNatural: Math.max(name.naturalWidth,
                                                         titleLine.visible ? titleLine.naturalWidth : 0,
                                                         contacts.visible ? contacts.naturalWidth : 0,
                                                         socials.visible ? socials.implicitWidth : 0)

            implicitWidth: left.naturalWidth + gap + inset + textNatural
            width: Math.min(implicitWidth, root.width)
            height: Math.max(left.naturalHeight, texts.height)

            SignatureLeftColumn {
                id: left

                objectName: "leftColumn"
                base: 56
                k: root.k
                photo: root.shownPhoto
                logo: root.shownLogo
                circle: v.circlePhoto
            }

            Rectangle {
                objectName: "accentBorder"
                x: left.naturalWidth + box.gap
                width: 3
                height: texts.height
                color: v.accent
            }

            Column {
                id: texts

                objectName: "texts"
                x: left.naturalWidth + box.gap + box.inset

                SignatureText {
                    id: name

                    objectName: "nameLine"
                    text: v.nameLine
                    size: 16
                    bold: true
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureText {
                    id: titleLine

                    visible: v.titleLine !== ""
                    text: v.titleLine
                    size: 13
                    color: root.secondary
                    topPadding: 2
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureText {
                    id: contacts

                    visible: v.contactText !== ""
                    text: v.contactText
                    size: 12
                    color: root.secondary
                    topPadding: 8 * root.k
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureSocialRow {
                    id: socials

                    visible: v.socials.length > 0
                    topPadding: 8 * root.k
                    icons: v.socials
                    k: root.k
                    accent: v.accent
                }
            }
        }
    }

    Component {
        id: minimal

        Item {
            id: box

            readonly property real logoWidth: 96 * root.k
            readonly property real textNatural: Math.max(name.naturalWidth,
                                                         titleLine.visible ? titleLine.naturalWidth : 0,
                                                         contacts.visible ? contacts.naturalWidth : 0,
                                                         socials.visible ? socials.implicitWidth : 0)

            implicitWidth: Math.max(logo.valid ? logoWidth : 0, textNatural)
            width: Math.min(implicitWidth, root.width)
            height: texts.height

            Column {
                id: texts

                objectName: "texts"

                Item {
                    width: logo.width
                    height: logo.height + 8 * root.k
                    visible: logo.valid

                    RoundPhoto {
                        id: logo

                        objectName: "signatureLogo"
                        bytes: root.shownLogo ? root.shownLogo : new ArrayBuffer(0)
                        width: box.logoWidth
                        height: valid && imageSize.width > 0 ? width * imageSize.height / imageSize.width : 0
                        cornerRadius: 0
                    }
                }

                SignatureText {
                    id: name

                    objectName: "nameLine"
                    text: v.nameLine
                    size: 14
                    bold: true
                    k: root.k
                    family: v.fontFamily
                    avail: box.width
                }

                SignatureText {
                    id: titleLine

                    visible: v.titleLine !== ""
                    text: v.titleLine
                    size: 12.5
                    color: root.secondary
                    topPadding: 2
                    k: root.k
                    family: v.fontFamily
                    avail: box.width
                }

                SignatureText {
                    id: contacts

                    visible: v.contactText !== ""
                    text: v.contactText
                    size: 12
                    color: root.secondary
                    topPadding: 4
                    k: root.k
                    family: v.fontFamily
                    avail: box.width
                }

                SignatureSocialRow {
                    id: socials

                    visible: v.socials.length > 0
                    topPadding: 6 * root.k
                    icons: v.socials
                    k: root.k
                    accent: v.accent
                }
            }
        }
    }

    Component {
        id: card

        Rectangle {
            id: box

            readonly property real padH: 16 * root.k
            readonly property real padV: 14 * root.k
            readonly property real gap: left.shown ? 14 * root.k : 0
            readonly property real textAvail: width - 2 * padH - left.naturalWidth - gap
            readonly property real textNatural: Math.max(name.naturalWidth, title.visible ? title.naturalWidth : 0,
                                                         pill.visible ? pill.implicitWidth : 0,
                                                         contacts.visible ? contacts.naturalWidth : 0,
                                                         socials.visible ? socials.implicitWidth : 0)

            implicitWidth: 2 * padH + left.naturalWidth + gap + textNatural
            width: Math.min(implicitWidth, root.width)
            height: 2 * padV + Math.max(left.naturalHeight, texts.height)
            color: "#F4F7F5"
            radius: 12 * root.k

            SignatureLeftColumn {
                id: left

                objectName: "leftColumn"
                x: box.padH
                y: box.padV
                base: 64
                k: root.k
                photo: root.shownPhoto
                logo: root.shownLogo
                circle: v.circlePhoto
            }

            Column {
                id: texts

                objectName: "texts"
                x: box.padH + left.naturalWidth + box.gap
                y: box.padV

                SignatureText {
                    id: name

                    objectName: "nameLine"
                    text: v.nameLine
                    size: 15
                    bold: true
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureText {
                    id: title

                    visible: v.title !== ""
                    text: v.title
                    size: 12.5
                    color: root.secondary
                    topPadding: 2
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                Item {
                    id: pill

                    visible: v.company !== ""
                    implicitWidth: pillText.naturalWidth + 18 * root.k
                    width: Math.min(implicitWidth, box.textAvail)
                    height: pillBox.height + 6 * root.k

                    Rectangle {
                        id: pillBox

                        objectName: "companyPill"
                        y: 6 * root.k
                        width: parent.width
                        height: pillText.height + 4
                        radius: 10
                        color: v.accent

                        SignatureText {
                            id: pillText

                            x: 9 * root.k
                            y: 2
                            text: v.company
                            size: 11
                            color: "#FFFFFF"
                            k: root.k
                            family: v.fontFamily
                            avail: pill.width - 18 * root.k
                        }
                    }
                }

                SignatureText {
                    id: contacts

                    visible: v.contactText !== ""
                    text: v.contactText
                    size: 12
                    color: root.secondary
                    topPadding: 6 * root.k
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureSocialRow {
                    id: socials

                    visible: v.socials.length > 0
                    topPadding: 8 * root.k
                    icons: v.socials
                    k: root.k
                    accent: v.accent
                }
            }
        }
    }

    Component {
        id: compact

        Item {
            id: box

            readonly property real logoHeight: 28 * root.k
            readonly property real logoWidth: logo.valid && logo.imageSize.height > 0
                                              ? logoHeight * logo.imageSize.width / logo.imageSize.height : 0
            readonly property real gap: logo.valid ? 10 * root.k : 0
            readonly property real textAvail: width - logoWidth - gap

            implicitWidth: logoWidth + gap + name.naturalWidth + (rest.visible ? rest.naturalWidth : 0)
            width: Math.min(implicitWidth, root.width)
            height: Math.max(logo.valid ? logoHeight : 0, line.height)

            RoundPhoto {
                id: logo

                objectName: "signatureLogo"
                anchors.verticalCenter: parent.verticalCenter
                bytes: root.shownLogo ? root.shownLogo : new ArrayBuffer(0)
                width: box.logoWidth
                height: valid ? box.logoHeight : 0
                cornerRadius: 0
                visible: valid
            }

            // The bold name and what follows it read as one text: the rest stays on the
            // name's line while it fits there, else it continues on the lines below.
            Flow {
                id: line

                x: box.logoWidth + box.gap
                anchors.verticalCenter: parent.verticalCenter
                width: box.textAvail

                SignatureText {
                    id: name

                    objectName: "nameLine"
                    text: v.nameLine
                    size: 13
                    bold: true
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }

                SignatureText {
                    id: rest

                    objectName: "compactRest"
                    visible: v.compactRest !== ""
                    text: v.compactRest
                    size: 13
                    k: root.k
                    family: v.fontFamily
                    avail: box.textAvail
                }
            }
        }
    }
}
