import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The controls of the template editor, top to bottom: the five templates, the design (colour,
// size, font, photo shape), the photo switch, the logo with its switch, and the texts. Every
// change goes straight into the form. The logo pill asks for the logo sheet.
//   SignatureControls { width: 400; form: designer; onLogoSheetWanted: sheet.open() }
Column {
    id: controls

    property SignatureDesigner form

    signal logoSheetWanted()

    objectName: "controlsPanel"

    // The ten text fields: label, icon, keyboard; the last four are social links.
    readonly property var details: [
        { label: "sigFullName", icon: "person", hints: Qt.ImhNone },
        { label: "sigJobTitle", icon: "work", hints: Qt.ImhNone },
        { label: "sigCompany", icon: "business", hints: Qt.ImhNone },
        { label: "sigPhone", icon: "phone", hints: Qt.ImhDialableCharactersOnly },
        { label: "sigWebsite", icon: "language", hints: Qt.ImhUrlCharactersOnly },
        { label: "sigAddress", icon: "location_on", hints: Qt.ImhNone }
    ]
    readonly property var socials: [
        { label: "sigLinkedIn", icon: "linkedin" },
        { label: "sigInstagram", icon: "instagram" },
        { label: "sigYouTube", icon: "youtube" },
        { label: "sigFacebook", icon: "facebook" }
    ]

    SectionHeading { text: App.l.text("sigModeTemplate") }

    ListView {
        objectName: "templateStrip"
        width: controls.width
        height: 96
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        spacing: 12
        clip: true
        model: controls.form ? controls.form.templateOptions(App.l) : []

        delegate: TemplateThumb {
            required property var modelData

            value: modelData.value
            label: modelData.label
        }
    }

    SectionHeading { text: App.l.text("sigDesign") }

    Label8 { text: App.l.text("sigColour") }
    Flow {
        objectName: "swatches"
        width: controls.width
        spacing: 12

        Repeater {
            model: controls.form ? controls.form.themeOptions() : []

            Swatch {
                required property var modelData

                themeId: modelData.id
                fill: modelData.color
            }
        }
    }

    Item { width: 1; height: 16 }
    Label8 { text: App.l.text("sigSize") }
    Chips {
        options: controls.form ? controls.form.sizeOptions(App.l) : []
        value: controls.form ? controls.form.sizeName : ""
        onPicked: (value) => controls.form.sizeName = value
    }

    Item { width: 1; height: 16 }
    Label8 { text: App.l.text("sigFont") }
    Chips {
        options: controls.form ? controls.form.fontOptions(App.l) : []
        value: controls.form ? controls.form.fontName : ""
        onPicked: (value) => controls.form.fontName = value
    }

    Item { width: 1; height: 16 }
    Label8 { text: App.l.text("sigPhotoShape") }
    Chips {
        options: controls.form ? controls.form.shapeOptions(App.l) : []
        value: controls.form ? controls.form.photoShapeName : ""
        onPicked: (value) => controls.form.photoShapeName = value
    }

    Item { width: 1; height: 8 }
    SwitchRow {
        objectName: "photoSwitch"
        title: App.l.text("sigIncludePhoto")
        subtitle: controls.form && controls.form.hasPhoto ? "" : App.l.text("sigPhotoFirst")
        isOn: controls.form ? controls.form.photoSwitchOn : false
        available: controls.form ? controls.form.hasPhoto : false
        onToggled: (value) => controls.form.setPhotoFlag(value)
    }

    SectionHeading { text: App.l.text("sigLogo") }

    Row {
        objectName: "logoRow"
        width: controls.width
        spacing: 12

        Rectangle {
            objectName: "logoBox"
            width: 72
            height: 72
            radius: 8
            color: "white"
            border.width: 1
            border.color: App.c.divider

            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                padding: 0
                visible: controls.form && controls.form.logoBusy
                running: visible
                Material.accent: App.c.accent
            }
            RoundPhoto {
                id: logoPicture

                objectName: "logoPicture"
                readonly property real side: 56
                readonly property real aspect: imageSize.height > 0 ? imageSize.width / imageSize.height : 1
                anchors.centerIn: parent
                visible: controls.form && !controls.form.logoBusy && controls.form.hasLogo && valid
                bytes: controls.form && controls.form.hasLogo ? controls.form.logo : new ArrayBuffer(0)
                cornerRadius: 0
                width: aspect >= 1 ? side : side * aspect
                height: aspect >= 1 ? side / aspect : side
            }
            AppIcon {
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: controls.form && !controls.form.logoBusy && !controls.form.hasLogo
                name: "photo_library"
                color: App.c.textTertiary
            }
        }

        Column {
            width: controls.width - 72 - 12
            anchors.verticalCenter: parent.verticalCenter

            AppText {
                objectName: "noLogoText"
                visible: controls.form && !controls.form.hasLogo
                width: parent.width
                wrapMode: Text.Wrap
                text: App.l.text("sigNoLogo")
                textStyle: AppTypography.rowSubtitle(App.c)
            }
            Item { width: 1; height: 8; visible: controls.form && !controls.form.hasLogo }
            GradientPill {
                objectName: "logoPill"
                label: App.l.text(controls.form && controls.form.hasLogo ? "sigReplaceLogo" : "sigUploadLogo")
                onClicked: if (controls.form && !controls.form.logoBusy) controls.logoSheetWanted()
            }
        }
    }

    SwitchRow {
        objectName: "logoSwitch"
        title: App.l.text("sigIncludeLogo")
        isOn: controls.form ? controls.form.logoSwitchOn : false
        available: controls.form ? controls.form.hasLogo : false
        onToggled: (value) => controls.form.setLogoFlag(value)
    }

    SectionHeading { text: App.l.text("sigDetails") }

    Repeater {
        model: controls.details

        DetailField {
            required property var modelData
            required property int index

            objectName: "detailField" + index
            field: index
            label: App.l.text(modelData.label)
            iconItem: Component {
                AppIcon { name: modelData.icon; color: App.c.textSecondary }
            }
            inputHints: modelData.hints
        }
    }
    Item { width: 1; height: 8 }
    Repeater {
        model: controls.socials

        DetailField {
            required property var modelData
            required property int index

            objectName: "socialField" + index
            field: 6 + index
            label: App.l.text(modelData.label)
            hint: App.l.text("sigProfileLink")
            iconItem: Component {
                SignatureIconWidget {
                    icon: modelData.icon
                    size: 20
                    color: controls.form ? controls.form.themeColor : App.c.accent
                }
            }
            inputHints: Qt.ImhUrlCharactersOnly
        }
    }

    // A heading of the list: 24 above, 12 below.
    component SectionHeading: AppText {
        topPadding: 24
        bottomPadding: 12
        textStyle: AppTypography.sectionTitle(App.c)
    }

    // A label over a row of choices: 8 below.
    component Label8: AppText {
        bottomPadding: 8
        textStyle: AppTypography.meta(App.c)
    }

    // A template's thumbnail: its layout in the current design with sample texts, and its name.
    component TemplateThumb: Item {
        id: thumb

        property string value
        property string label
        readonly property bool chosen: controls.form && controls.form.templateName === value

        objectName: "templateThumb"
        width: 128
        height: 96

        Rectangle {
            id: box

            width: 128
            height: 68
            radius: 8
            color: "white"
            border.width: thumb.chosen ? 2 : 1
            border.color: thumb.chosen ? App.c.accent : App.c.divider
            clip: true

            SignaturePreview {
                id: sample

                readonly property real fit: Math.min(1, (box.width - 16) / Math.max(1, implicitWidth),
                                                     (box.height - 16) / Math.max(1, implicitHeight))
                x: 8
                y: 8
                enabled: false
                template: thumb.value
                fields: controls.form ? controls.form.sampleFields() : null
                style: controls.form ? controls.form.style : null
                transformOrigin: Item.TopLeft
                scale: fit
            }
        }
        AppText {
            objectName: "templateCaption"
            y: box.height + 4
            width: parent.width
            elide: Text.ElideRight
            text: thumb.label
            textStyle: AppTypography.meta(App.c).withWeight(600)
                       .withColor(thumb.chosen ? App.c.accent : App.c.textSecondary)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.RadioButton
            Accessible.name: thumb.label
            Accessible.checked: thumb.chosen
            onClicked: controls.form.templateName = thumb.value
        }
    }

    // A colour of the themes; the chosen one ringed and checked.
    component Swatch: Rectangle {
        id: swatch

        property string themeId
        property color fill
        readonly property bool chosen: controls.form && controls.form.themeId === themeId

        objectName: "swatch"
        width: 36
        height: 36
        radius: 18
        color: fill
        border.width: chosen ? 2.5 : 0
        border.color: App.c.text

        AppIcon {
            anchors.centerIn: parent
            width: 18
            height: 18
            visible: swatch.chosen
            name: "check"
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.RadioButton
            Accessible.name: swatch.themeId
            Accessible.checked: swatch.chosen
            onClicked: controls.form.themeId = swatch.themeId
        }
    }

    // A wrapping row of option chips; the one equal to `value` is marked.
    component Chips: Flow {
        id: chips

        property var options: []
        property string value

        signal picked(string value)

        width: controls.width
        spacing: 8

        Repeater {
            model: chips.options

            Rectangle {
                id: chip

                required property var modelData
                readonly property bool chosen: modelData.value === chips.value

                objectName: "chip_" + modelData.value
                width: caption.implicitWidth + 32
                height: caption.implicitHeight + 16
                radius: 20
                color: chosen ? App.c.accentSoft : App.c.surface
                border.width: 1
                border.color: chosen ? App.c.accent : App.c.divider

                AppText {
                    id: caption

                    anchors.centerIn: parent
                    text: chip.modelData.label
                    textStyle: AppTypography.rowSubtitle(App.c).withWeight(600)
                               .withColor(chip.chosen ? App.c.accent : App.c.text)
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: chip.modelData.label
                    Accessible.checked: chip.chosen
                    onClicked: chips.picked(chip.modelData.value)
                }
            }
        }
    }

    // A switch with its title and an optional subtitle; it reports taps only while available.
    component SwitchRow: Item {
        id: row

        property string title
        property string subtitle: ""
        property bool isOn: false
        property bool available: true

        signal toggled(bool value)

        width: controls.width
        height: Math.max(48, texts.implicitHeight + 12)

        Column {
            id: texts

            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter

            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: row.title
                textStyle: AppTypography.rowTitle(App.c)
            }
            AppText {
                objectName: "switchSubtitle"
                width: parent.width
                visible: row.subtitle !== ""
                wrapMode: Text.Wrap
                text: row.subtitle
                textStyle: AppTypography.rowSubtitle(App.c)
            }
        }
        Switch {
            id: toggle

            objectName: "switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: row.isOn
            enabled: row.available
            Material.accent: App.c.accent
            Accessible.name: row.title
            onToggled: {
                row.toggled(checked);
                // The form decides; the switch shows what it holds.
                checked = Qt.binding(() => row.isOn);
            }
        }
    }

    // A small stadium button on the call-to-action gradient.
    component GradientPill: AbstractButton {
        id: pill

        property string label

        implicitWidth: caption.implicitWidth + 32
        implicitHeight: 36
        Accessible.name: label

        background: CtaFill { radius: pill.height / 2 }
        contentItem: Item {
            AppText {
                id: caption

                anchors.centerIn: parent
                text: pill.label
                textStyle: AppTypography.button(App.c.onCta).withSize(13).withWeight(700)
            }
        }
    }

    // A text of the signature: its icon in front, its label above it, a hint while it is empty,
    // the text exactly as typed; 12 below.
    component DetailField: Item {
        id: detail

        property int field
        property string label
        property string hint: ""
        property Component iconItem
        property int inputHints: Qt.ImhNone

        width: controls.width
        height: input.y + input.implicitHeight + 12

        AppText {
            id: caption

            x: 32
            width: parent.width - 32
            elide: Text.ElideRight
            text: detail.label
            textStyle: AppTypography.meta(App.c)
        }
        Loader {
            width: 20
            height: 20
            anchors.verticalCenter: input.verticalCenter
            sourceComponent: detail.iconItem
        }
        TextField {
            id: input

            objectName: "input"
            x: 32
            y: caption.height
            width: parent.width - 32
            placeholderText: detail.hint
            placeholderTextColor: App.c.textTertiary
            color: App.c.text
            font.pixelSize: 15
            selectionColor: App.c.accent
            Material.accent: App.c.accent
            inputMethodHints: detail.inputHints
            Accessible.name: detail.label
            text: controls.form ? controls.form.texts[detail.field] : ""
            onTextEdited: controls.form.setText(detail.field, text)
        }
    }
}
