import QtQuick
import QtQuick.Dialogs

// A file dialog that is read from its file when one is first wanted:
//   Qt.createComponent(Qt.resolvedUrl(".../FilePanel.qml")).createObject(parent)
// so that the dialogs module is not read with the window. One file, or several with `several`.
FileDialog {
    property bool several: false

    fileMode: several ? FileDialog.OpenFiles : FileDialog.OpenFile
}
