import QtQuick
import Vexlo

// Runs the notification test: permission, a test notification and the mail sound; its report
// comes in the snack bar. Every tap starts another test.
//   SettingsGroup { NotifyTestRow {} }
SettingsRow {
    PreferenceRowsModel {
        id: prefs

        app: App
    }

    objectName: "notifyTestRow"
    icon: "notifications_active"
    title: App.l.text("prefNotifyTest")
    tappable: true
    onTapped: prefs.testNotification()
}
