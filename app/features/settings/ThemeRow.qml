import QtQuick
import Vexlo

// The appearance of the whole interface: following the system, light or dark, chosen in a
// sheet. A choice is applied even when it is the current one.
//   SettingsGroup { ThemeRow {} }
SettingsRow {
    id: root

    PreferenceRowsModel {
        id: prefs

        app: App
    }

    objectName: "themeRow"
    icon: "dark_mode"
    title: App.l.text("moreAppearance")
    value: prefs.themeValue
    tappable: true
    onTapped: sheet.open()

    BottomSheet {
        id: sheet

        objectName: "themeSheet"

        SectionHeader {
            title: App.l.text("moreAppearance")
            topGap: 8
        }
        Repeater {
            model: prefs.themeOptions

            ChoiceRow {
                required property var modelData

                objectName: "theme-" + modelData.mode
                title: modelData.label
                current: modelData.current
                onTapped: {
                    sheet.close();
                    prefs.chooseTheme(modelData.mode);
                }
            }
        }
        Item { width: 1; height: 8 }
    }
}
