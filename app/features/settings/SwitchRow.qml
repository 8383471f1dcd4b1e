import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vexlo

// A row with a switch at its end: a tap on the row sets the opposite of what the switch shows,
// moving the switch sets its new position; both go to toggled().
//   SwitchRow { title: ...; checked: prefs.sounds; onToggled: (on) => prefs.setSounds(on) }
SettingsRow {
    id: root

    property bool checked: false

    signal toggled(bool on)

    tappable: true
    onTapped: toggled(!checked)
    trailing: Component {
        Switch {
            objectName: "switch"
            checked: root.checked
            Material.accent: App.c.accent
            onToggled: {
                root.toggled(checked);
                // The switch shows the preference again, not its own position.
                checked = Qt.binding(() => root.checked);
            }
        }
    }
}
