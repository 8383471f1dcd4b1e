import QtQuick
import Vexlo

// The interface language: following the system or one of the four languages under its own
// name, chosen in a sheet. A choice is applied even when it is the current one.
//   SettingsGroup { LanguageRow {} }
SettingsRow {
    id: root

    PreferenceRowsModel {
        id: prefs

        app: App
    }

    objectName: "languageRow"
    icon: "language"
    title: App.l.text("prefLanguage")
    value: prefs.languageValue
    tappable: true
    onTapped: sheet.open()

    BottomSheet {
        id: sheet

        objectName: "languageSheet"

        SectionHeader {
            title: App.l.text("prefLanguage")
            topGap: 8
        }
        Repeater {
            model: prefs.languageOptions

            ChoiceRow {
                required property var modelData

                objectName: "language-" + (modelData.code === "" ? "system" : modelData.code)
                title: modelData.label
                current: modelData.current
                onTapped: {
                    sheet.close();
                    prefs.chooseLanguage(modelData.code);
                }
            }
        }
        Item { width: 1; height: 8 }
    }
}
