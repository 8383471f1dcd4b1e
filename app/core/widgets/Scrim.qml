import QtQuick

// The shade behind a modal popup: the same in both palettes, so that the popup stands out
// from a dark screen as well as from a light one.
//   Dialog { modal: true; Overlay.modal: Scrim {} }
Rectangle {
    color: Qt.rgba(0, 0, 0, 0.5)
}
