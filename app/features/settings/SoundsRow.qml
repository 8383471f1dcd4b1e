import QtQuick
import Vexlo

// The mail sounds on or off.
//   SettingsGroup { SoundsRow {} }
SwitchRow {
    PreferenceRowsModel {
        id: prefs

        app: App
    }

    objectName: "soundsRow"
    icon: "audiotrack"
    title: App.l.text("prefSounds")
    checked: prefs.sounds
    onToggled: (on) => prefs.setSounds(on)
}
