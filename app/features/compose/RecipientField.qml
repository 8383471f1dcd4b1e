import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vexlo

// One address row of the compose screen: its label, a chip per address followed by the input,
// and an optional trailing control; suggestions from the contact lookup under it. A comma or a
// space ends an address, as do the done key, a suggestion, and leaving the input (a valid
// address only).
//   RecipientField { label: "To"; field: "to"; controller: form.controller; trailing: ccToggle }
Column {
    id: root

    property string label
    property alias field: row.field
    property alias controller: row.controller
    property Component trailing: null
    readonly property alias input: input
    readonly property alias model: row

    width: parent ? parent.width : 400

    RecipientFieldModel {
        id: row

        app: App
        onInputCleared: if (input.text !== "") input.text = ""
    }

    RowLayout {
        width: root.width
        spacing: 0

        AppText {
            objectName: "recipientLabel"
            Layout.preferredWidth: 46
            Layout.leftMargin: 16
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 14
            text: root.label
            textStyle: AppTypography.body(App.c).withSize(14).withColor(App.c.textTertiary)
        }

        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 8

            // A click on the row's free space writes into its input.
            TapHandler {
                onTapped: input.forceActiveFocus()
            }

            Repeater {
                model: row.chips

                Rectangle {
                    required property var modelData
                    required property int index

                    objectName: "recipientChip"
                    height: 30
                    width: chipRow.implicitWidth + 18
                    radius: 15
                    color: App.c.accentSoft

                    RowLayout {
                        id: chipRow

                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        spacing: 2

                        AppText {
                            objectName: "chipText"
                            Layout.maximumWidth: 220
                            elide: Text.ElideRight
                            text: modelData.label
                            textStyle: AppTypography.body(App.c).withSize(13.5).withWeight(500).withColor(App.c.accent)
                        }
                        ToolButton {
                            objectName: "chipRemove"
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            padding: 4
                            icon.source: "qrc:/Vexlo/assets/icons/close.svg"
                            icon.color: App.c.accent
                            icon.width: 14
                            icon.height: 14
                            Accessible.name: App.l.text("composeRemoveAttachment")
                            onClicked: row.removeChip(index)
                        }
                    }
                }
            }

            TextField {
                id: input

                // The text before the last accepted edit, restored when an edit is refused.
                property string previous: ""

                objectName: "recipientInput"
                width: Math.max(130, Math.min(260, implicitWidth))
                height: 30
                topPadding: 4
                bottomPadding: 4
                leftPadding: 2
                background: null
                placeholderText: App.l.text("composeAddressHint")
                placeholderTextColor: App.c.textTertiary
                color: App.c.text
                font.pixelSize: 14
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: {
                    if (row.endsWithSeparator(text)) {
                        const body = text.slice(0, -1)
                        text = previous
                        if (body.trim() !== "")
                            Qt.callLater(() => row.commit(body))
                        return
                    }
                    previous = text
                    row.edited(text)
                }
                onTextChanged: if (text === "") previous = ""
                onAccepted: row.commit(text)
                onActiveFocusChanged: if (!activeFocus) row.focusLost(text)
            }
        }

        Loader {
            objectName: "recipientTrailing"
            active: root.trailing !== null
            visible: active
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            Layout.rightMargin: 8
            sourceComponent: root.trailing
        }
    }

    AppDivider { width: root.width }

    Rectangle {
        objectName: "suggestions"
        visible: row.suggestions.length > 0
        x: 16
        width: root.width - 32
        height: visible ? list.implicitHeight + 2 : 0
        radius: 8
        color: App.c.surfaceRaised
        border.width: 1
        border.color: App.c.divider

        Column {
            id: list

            x: 1
            y: 1
            width: parent.width - 2

            Repeater {
                model: row.suggestions

                ItemDelegate {
                    required property var modelData

                    objectName: "suggestion"
                    width: list.width
                    height: 48
                    onClicked: row.commit(modelData.email)

                    contentItem: RowLayout {
                        spacing: 10

                        PersonAvatar {
                            name: modelData.name
                            email: modelData.email
                            size: 30
                        }
                        Column {
                            Layout.fillWidth: true

                            AppText {
                                objectName: "suggestionTitle"
                                width: parent.width
                                elide: Text.ElideRight
                                text: modelData.title
                                textStyle: AppTypography.rowTitle(App.c).withSize(14)
                            }
                            AppText {
                                visible: modelData.subtitle !== ""
                                width: parent.width
                                elide: Text.ElideRight
                                text: modelData.subtitle
                                textStyle: AppTypography.rowSubtitle(App.c)
                            }
                        }
                    }
                }
            }
        }
    }
}
