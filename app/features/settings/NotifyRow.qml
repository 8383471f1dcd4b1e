import QtQuick
import Vexlo

// New-mail notifications on or off; switching them on asks the system for permission.
//   SettingsGroup { NotifyRow {} }
SwitchRow {
    PreferenceRowsModel {
        id: prefs

        app: App
    }

    objectName: "notifyRow"
    icon: "notifications"
    title: App.l.text("prefNotify")
    subtitle: App.l.text("prefNotifyExplained")
    checked: prefs.notify
    onToggled: (on) => prefs.setNotify(on)
}
