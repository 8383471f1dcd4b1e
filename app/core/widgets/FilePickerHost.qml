import QtQuick
import QtQuick.Dialogs
import Vexlo

// Shows the window's file panel whenever a screen asks App.filePicker for a file, and hands
// the choice (or its absence) back. One per window.
//   FilePickerHost {}
Item {
    id: host

    property int request: 0

    Connections {
        target: App.filePicker

        function onFileWanted(request, title, nameFilters) {
            // One panel at a time: a request still open is closed without a choice.
            if (host.request !== 0)
                App.filePicker.dismiss(host.request);
            host.request = request;
            panel.title = title;
            panel.nameFilters = nameFilters;
            panel.open();
        }
    }

    FileDialog {
        id: panel

        objectName: "filePanel"
        fileMode: FileDialog.OpenFile

        onAccepted: host.finish(selectedFile)
        onRejected: host.finish("")
    }

    function finish(url) {
        const answered = request;
        request = 0;
        if (answered !== 0)
            App.filePicker.answer(answered, url);
    }
}
