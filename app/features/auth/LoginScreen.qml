import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// The sign-in screen: a mailbox or, for a company manager, the hosting provider's account.
// While the session adds a further mailbox it shows its reduced variant (no mode switch, no
// sign-up line, no footer, a bar with a close button). It never navigates itself: the session
// stage changes and the root replaces it.
Rectangle {
    id: screen

    readonly property var session: App.auth.state
    readonly property bool adding: session.addingAccount
    readonly property bool corvane: form.mode === LoginMode.Mode.corvane
    readonly property bool wide: width > 900
    readonly property bool compact: width <= 520
    property bool passwordShown: false
    // Asks for the registration page above the root.
    signal signUpRequested()
    property bool troubleOpen: false

    // The screen's own colours, by the brightness of the theme in force.
    readonly property var ink: App.appTheme.isDark ? {
        page: "#0b0f0d", glow: Qt.rgba(0.09, 0.64, 0.42, 0.10), card: "#131917",
        field: "#1a211e", selected: "#25302b", text: "#eef3f0", secondary: "#a9b5ae",
        hint: "#75827b", hairline: "#2a332f", border: "#323c37", accent: "#35c48a",
        heroBackdrop: "#17201c"
    } : {
        page: "#f6f8f7", glow: Qt.rgba(0.09, 0.64, 0.42, 0.10), card: "#ffffff",
        field: "#f3f6f4", selected: "#dce8e1", text: "#111714", secondary: "#4b5751",
        hint: "#7c8882", hairline: "#dfe5e2", border: "#d5ddd9", accent: "#178f5e",
        heroBackdrop: "#e7efeb"
    }

    function submit() {
        if (form.submit(emailField.text, passwordField.text))
            screen.forceActiveFocus();
    }

    color: ink.page

    LoginForm {
        id: form

        app: App
        onAttemptFinished: passwordField.text = ""
        onPrefilled: (address) => emailField.text = address
    }

    Component.onCompleted: {
        if (!adding)
            form.prefill();
    }

    // A soft green glow behind everything.
    Canvas {
        anchors.fill: parent
        readonly property color tint: screen.ink.glow
        onTintChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const cx = width * 0.12, cy = height * 0.44;
            const far = Math.hypot(Math.max(cx, width - cx), Math.max(cy, height - cy));
            const g = ctx.createRadialGradient(cx, cy, 0, cx, cy, Math.max(1, far * 0.47));
            g.addColorStop(0, tint);
            g.addColorStop(1, Qt.rgba(tint.r, tint.g, tint.b, 0));
            ctx.fillStyle = g;
            ctx.fillRect(0, 0, width, height);
        }
    }

    Flickable {
        id: page

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight)
        clip: true

        ColumnLayout {
            id: body

            width: page.width
            height: page.contentHeight
            spacing: 0

            // Top bar: full, or the add-mailbox bar.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 72

                RowLayout {
                    visible: !screen.adding
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 1400) - 48
                    spacing: 10

                    LogoMark { size: 40 }
                    Text {
                        text: "Vexlo"
                        textFormat: Text.PlainText
                        color: screen.ink.text
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Text {
                        objectName: "mailLabel"
                        visible: !screen.compact
                        text: "MAIL"
                        textFormat: Text.PlainText
                        color: screen.ink.hint
                        font.pixelSize: 11
                        font.letterSpacing: 2.5
                    }
                    Item { Layout.fillWidth: true }

                    // Language chip and its menu.
                    Rectangle {
                        id: languageChip

                        objectName: "languageChip"
                        implicitWidth: chipRow.implicitWidth + 24
                        implicitHeight: 36
                        radius: 18
                        color: "transparent"
                        border.color: screen.ink.hairline
                        Accessible.role: Accessible.Button
                        Accessible.name: App.l.text("loginLanguage")
                        ToolTip.visible: chipMouse.containsMouse
                        ToolTip.text: App.l.text("loginLanguage")

                        Row {
                            id: chipRow

                            anchors.centerIn: parent
                            spacing: 6
                            AppIcon {
                                name: "language"
                                width: 18
                                height: 18
                                color: screen.ink.secondary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: Widgets.upperCase(App.l, App.l.localeName)
                                textFormat: Text.PlainText
                                color: screen.ink.text
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        MouseArea {
                            id: chipMouse

                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: languageMenu.open()
                        }

                        Menu {
                            id: languageMenu

                            objectName: "languageMenu"
                            y: languageChip.height + 4
                            // A popup takes the window's style, not the screen's: the palette is set here.
                            Material.theme: App.appTheme.materialTheme
                            Material.accent: App.c.accent
                            Material.background: App.c.surfaceRaised

                            Repeater {
                                model: [{ code: "az", name: "Azərbaycanca" }, { code: "tr", name: "Türkçe" },
                                        { code: "ru", name: "Русский" }, { code: "en", name: "English" }]

                                MenuItem {
                                    required property var modelData

                                    text: modelData.name
                                    checkable: true
                                    checked: App.l.localeName === modelData.code
                                    font.capitalization: Font.MixedCase
                                    onTriggered: App.locale.set(modelData.code)
                                }
                            }
                        }
                    }

                    // Appearance: fixes the opposite of the theme shown.
                    Rectangle {
                        objectName: "appearanceButton"
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: "transparent"
                        border.color: screen.ink.hairline
                        Accessible.role: Accessible.Button
                        Accessible.name: App.l.text("loginAppearance")
                        ToolTip.visible: themeMouse.containsMouse
                        ToolTip.text: App.l.text("loginAppearance")

                        AppIcon {
                            anchors.centerIn: parent
                            name: "dark_mode"
                            width: 18
                            height: 18
                            color: screen.ink.secondary
                        }
                        MouseArea {
                            id: themeMouse

                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: App.theme.set(App.appTheme.isDark ? "light" : "dark")
                        }
                    }
                }

                RowLayout {
                    visible: screen.adding
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 16
                    spacing: 8

                    ToolButton {
                        objectName: "closeAdding"
                        font.capitalization: Font.MixedCase
                        icon.source: "qrc:/Vexlo/assets/icons/close.svg"
                        icon.color: screen.ink.text
                        ToolTip.visible: hovered
                        ToolTip.text: App.l.text("loginCancel")
                        Accessible.name: App.l.text("loginCancel")
                        onClicked: App.auth.cancelAddAccount()
                    }
                    Text {
                        Layout.fillWidth: true
                        text: App.l.text("loginAddMailboxTitle")
                        textFormat: Text.PlainText
                        color: screen.ink.text
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                    }
                }
            }

            Item { Layout.fillHeight: true; Layout.minimumHeight: 16 }

            // Hero and card.
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: screen.wide ? Math.min(screen.width - 48, 1110) : Math.min(screen.width - 32, 440)
                Layout.preferredWidth: screen.wide ? Math.min(screen.width - 48, 1110)
                                                   : Math.min(screen.width - 32, 440)
                spacing: 70

                Item {
                    objectName: "hero"
                    visible: screen.wide
                    Layout.fillWidth: true
                    Layout.preferredHeight: hero.implicitHeight

                    Column {
                        id: hero

                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, 460)
                        spacing: 24

                        Rectangle {
                            width: parent.width
                            height: width / 1.12
                            radius: 28
                            color: screen.ink.heroBackdrop

                            LogoMark {
                                anchors.centerIn: parent
                                size: parent.width * 0.32
                            }
                        }
                        // Balanced: the narrowest width that keeps its number of lines.
                        Text {
                            objectName: "heroTagline"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Widgets.balancedWidth(text, font, parent.width, 330)
                            text: App.l.text("loginHeroTagline")
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            color: screen.ink.text
                            font.pixelSize: 26
                            font.weight: Font.DemiBold
                        }
                    }
                }

                ColumnLayout {
                    Layout.preferredWidth: screen.wide ? 440 : -1
                    Layout.maximumWidth: 440
                    Layout.minimumWidth: 0
                    Layout.fillWidth: !screen.wide
                    spacing: 16

                    // The card with the form.
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: card.implicitHeight + 2 * card.anchors.margins
                        radius: screen.compact ? 18 : 24
                        color: screen.ink.card
                        border.color: screen.ink.border

                        ColumnLayout {
                            id: card

                            anchors.fill: parent
                            anchors.margins: screen.compact ? 20 : 32
                            spacing: 14

                            Text {
                                objectName: "cardTitle"
                                Layout.fillWidth: true
                                text: App.l.text(screen.adding ? "loginTitleAdd" : "loginTitle")
                                textFormat: Text.PlainText
                                color: screen.ink.text
                                font.pixelSize: screen.compact ? 30 : 34
                                font.weight: Font.DemiBold
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                objectName: "cardSubtitle"
                                Layout.fillWidth: true
                                text: App.l.text(screen.adding ? "loginSubtitleAdd"
                                                 : screen.corvane ? "loginSubtitleCorvane"
                                                                  : "loginSubtitleMailbox")
                                textFormat: Text.PlainText
                                color: screen.ink.secondary
                                font.pixelSize: 15
                                wrapMode: Text.WordWrap
                            }

                            // Mode switch.
                            Rectangle {
                                visible: !screen.adding
                                Layout.fillWidth: true
                                implicitHeight: 44
                                radius: 12
                                color: "transparent"
                                border.color: screen.ink.hairline

                                Row {
                                    anchors.fill: parent
                                    anchors.margins: 4

                                    Repeater {
                                        model: [LoginMode.Mode.mailbox, LoginMode.Mode.corvane]

                                        Rectangle {
                                            id: option

                                            required property var modelData
                                            required property int index
                                            readonly property bool selected: form.mode === modelData

                                            objectName: "modeOption" + index
                                            width: parent.width / 2
                                            height: parent.height
                                            radius: 9
                                            color: selected ? screen.ink.selected : "transparent"
                                            Behavior on color { ColorAnimation { duration: 120 } }
                                            Accessible.role: Accessible.Button
                                            Accessible.name: optionText.text
                                            Accessible.selected: selected

                                            Text {
                                                id: optionText

                                                anchors.centerIn: parent
                                                text: App.l.text(option.index === 0 ? "loginModeMailbox"
                                                                                    : "loginModeCorvane")
                                                textFormat: Text.PlainText
                                                color: option.selected ? screen.ink.text
                                                                       : screen.ink.secondary
                                                font.pixelSize: 14
                                                font.weight: Font.DemiBold
                                            }
                                            MouseArea {
                                                anchors.fill: parent
                                                cursorShape: Qt.PointingHandCursor
                                                onClicked: form.setMode(option.modelData)
                                            }
                                        }
                                    }
                                }
                            }

                            ErrorBanner {
                                visible: screen.session.notice !== undefined
                                Layout.fillWidth: true
                                tone: "warning"
                                message: screen.session.notice === undefined ? "" : screen.session.notice
                            }
                            ErrorBanner {
                                objectName: "errorBanner"
                                visible: form.bannerError !== ""
                                Layout.fillWidth: true
                                tone: "danger"
                                message: form.bannerError
                            }

                            LoginField {
                                id: emailField

                                objectName: "emailField"
                                Layout.fillWidth: true
                                ink: screen.ink
                                label: App.l.text("loginEmailLabel")
                                hint: "name@company.az"
                                error: form.emailError
                                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                                onAccepted: passwordField.focusField()
                            }

                            LoginField {
                                id: passwordField

                                objectName: "passwordField"
                                Layout.fillWidth: true
                                ink: screen.ink
                                label: App.l.text("loginPasswordLabel")
                                hint: App.l.text(screen.corvane ? "loginPasswordHintCorvane"
                                                                : "loginPasswordHintMailbox")
                                error: form.passwordError
                                secret: !screen.passwordShown
                                eyeTooltip: App.l.text(screen.passwordShown ? "loginHidePassword"
                                                                            : "loginShowPassword")
                                eyeIcon: screen.passwordShown ? "visibility_off" : "visibility"
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                                onEyeClicked: screen.passwordShown = !screen.passwordShown
                                onAccepted: screen.submit()
                            }

                            PrimaryButton {
                                objectName: "submitButton"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 52
                                label: App.l.text("loginSubmit")
                                busy: screen.session.busy
                                onClicked: screen.submit()
                            }

                            Row {
                                objectName: "signUpLine"
                                visible: !screen.adding
                                Layout.alignment: Qt.AlignHCenter
                                spacing: 2

                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: App.l.text("loginNoAccount")
                                    textFormat: Text.PlainText
                                    color: screen.ink.secondary
                                    font.pixelSize: 14
                                }
                                ToolButton {
                                    text: App.l.text("loginSignUp")
                                    objectName: "signUpButton"
                                    font.capitalization: Font.MixedCase
                                    Material.foreground: screen.ink.accent
                                    onClicked: screen.signUpRequested()
                                }
                            }
                        }
                    }

                    // Trouble help.
                    Column {
                        Layout.fillWidth: true
                        spacing: 8

                        Row {
                            objectName: "troubleRow"
                            spacing: 8
                            Accessible.role: Accessible.Button
                            Accessible.name: troubleText.text
                            Accessible.checkable: true
                            Accessible.checked: screen.troubleOpen

                            Text {
                                text: screen.troubleOpen ? "−" : "+"
                                textFormat: Text.PlainText
                                color: screen.ink.accent
                                font.pixelSize: 16
                                font.bold: true
                            }
                            Text {
                                id: troubleText

                                text: App.l.text("loginTrouble")
                                textFormat: Text.PlainText
                                color: screen.ink.secondary
                                font.pixelSize: 14
                            }
                            TapHandler { onTapped: screen.troubleOpen = !screen.troubleOpen }
                        }
                        Text {
                            visible: screen.troubleOpen
                            width: parent.width
                            text: App.l.text("loginTroubleHelp")
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: screen.ink.hint
                            font.pixelSize: 13
                        }
                    }
                }
            }

            Item { Layout.fillHeight: true; Layout.minimumHeight: 16 }

            // Footer.
            Item {
                objectName: "footer"
                visible: !screen.adding
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(screen.width, 1400) - 48
                Layout.preferredHeight: foot.implicitHeight + 32

                readonly property bool oneRow: !screen.compact && width >= 900

                Rectangle {
                    width: parent.width
                    height: 1
                    color: screen.ink.hairline
                }

                GridLayout {
                    id: foot

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 16
                    columns: parent.oneRow ? 3 : 1
                    columnSpacing: 16
                    rowSpacing: 8

                    Text {
                        Layout.alignment: parent.columns === 3 ? Qt.AlignLeft : Qt.AlignHCenter
                        text: "© " + new Date().getFullYear() + " Vexlo · Corvane"
                        textFormat: Text.PlainText
                        color: screen.ink.hint
                        font.pixelSize: 12
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: parent.columns === 3
                        horizontalAlignment: Text.AlignHCenter
                        text: Widgets.makerSpan(App.l, screen.ink.secondary)
                        textFormat: Text.StyledText
                        color: screen.ink.hint
                        font.pixelSize: 12
                    }
                    Row {
                        Layout.alignment: parent.columns === 3 ? Qt.AlignRight : Qt.AlignHCenter
                        spacing: 6

                        Repeater {
                            model: [{ label: form.siteHost, path: "/" },
                                    { label: App.l.text("loginGetMailbox"), path: "/baslayaq.html" },
                                    { label: App.l.text("loginPrivacy"), path: "/mexfilik.html" }]

                            Row {
                                required property var modelData
                                required property int index

                                spacing: 6
                                Text {
                                    visible: index > 0
                                    text: "·"
                                    color: screen.ink.hint
                                    font.pixelSize: 12
                                }
                                Text {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    color: screen.ink.secondary
                                    font.pixelSize: 12
                                    TapHandler { onTapped: form.openSite(modelData.path) }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
