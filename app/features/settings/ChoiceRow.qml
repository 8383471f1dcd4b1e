import QtQuick
import Vexlo

// One option of a chooser: its title led by a check mark in the accent colour when it is the
// current choice, and by an empty space of the same width otherwise, so that titles line up.
//   ChoiceRow { title: ...; current: true; onTapped: ... }
SettingsRow {
    property bool current: false

    icon: "check"
    iconColor: current ? App.c.accent : "transparent"
    tappable: true
    // A chooser's rows carry no chevron.
    trailing: Component { Item {} }
}
