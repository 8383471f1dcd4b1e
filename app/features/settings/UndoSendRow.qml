import QtQuick
import Vexlo

// The undo-send delay of the account. A tap opens a panel (a dialog in a wide window, a sheet
// otherwise) with the delays to choose from; until the delay is read the row shows no value
// and does not react.
//   SettingsGroup { UndoSendRow {} }
SettingsRow {
    id: root

    objectName: "undoSendRow"
    icon: "schedule"
    title: App.l.text("prefUndoSend")
    value: undo.value
    tappable: undo.tappable
    onTapped: panel.show(choices, {})

    UndoSendRowModel {
        id: undo

        app: App
    }

    AdaptivePanel {
        id: panel

        objectName: "undoSendPanel"
        maxWidth: 400
        onFinished: (seconds) => undo.choose(seconds)
    }

    Component {
        id: choices

        Column {
            property var panel: null

            SectionHeader {
                title: App.l.text("prefUndoSend")
                topGap: 8
            }
            AppText {
                x: 20
                width: parent.width - 40
                bottomPadding: 8
                wrapMode: Text.Wrap
                text: App.l.text("prefUndoSendExplained")
                textStyle: AppTypography.rowSubtitle(App.c)
            }
            Repeater {
                model: undo.options

                ChoiceRow {
                    required property var modelData

                    objectName: "undo-" + modelData.seconds
                    title: modelData.label
                    current: modelData.current
                    selected: modelData.current
                    onTapped: parent.panel.finish(modelData.seconds)
                }
            }
        }
    }
}
