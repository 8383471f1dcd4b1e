import QtQuick

// Rows stacked in order, nothing more.
//   SettingsGroup { SettingsRow { ... } SettingsRow { ... } }
Column {
    width: parent ? parent.width : implicitWidth
}
