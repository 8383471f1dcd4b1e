import QtQuick
import Vexlo

// Shows the window's file panel whenever a screen asks App.filePicker for a file, and hands
// the choice (or its absence) back. One per window. The panel is made for each request, inside
// the window shown then, as compose makes its own: where the desktop offers no file dialog of
// its own, Qt's built-in one opens in the window that holds it, and a panel made with the
// window's first items would have none yet.
//   FilePickerHost {}
Item {
    id: host

    property int request: 0
    property var panel: null
    // The panel's file, read at the first request.
    property Component panelMaker: null

    Connections {
        target: App.filePicker

        function onFileWanted(request, title, nameFilters) {
            // One panel at a time: a request still open is closed without a choice.
            if (host.request !== 0)
                App.filePicker.dismiss(host.request);
            host.closePanel();
            host.request = request;
            if (!host.panelMaker)
                host.panelMaker = Qt.createComponent(Qt.resolvedUrl("FilePanel.qml"));
            const panel = host.panelMaker.createObject(host, { objectName: "filePanel", title: title,
                                                               nameFilters: nameFilters });
            host.panel = panel;
            if (!panel) {
                host.finish("");
                return;
            }
            panel.accepted.connect(() => host.finish(panel.selectedFile));
            panel.rejected.connect(() => host.finish(""));
            panel.open();
        }
    }

    function closePanel() {
        if (panel) {
            panel.destroy();
            panel = null;
        }
    }

    function finish(url) {
        const answered = request;
        request = 0;
        closePanel();
        if (answered !== 0)
            App.filePicker.answer(answered, url);
    }
}
